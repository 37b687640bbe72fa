#pragma once
// The log module of the laboratory.
inline constexpr const char *LABORATORY_MODULE = "LaboratoryModule";
