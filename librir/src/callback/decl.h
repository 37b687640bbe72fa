// Parsing of signal and procedure declarations: "void name(in out type param, ...)".
#pragma once

#include <string>
#include <vector>

namespace rir::callback {

enum class ParamType { Int, Float, Bool, Ptr, String };

struct DeclParam
{
    std::string name;
    ParamType type = ParamType::Int;
    bool in = true;
    bool out = false;
};

struct Decl
{
    std::string return_type;
    std::string name;
    std::vector<DeclParam> params;
};

// False when the text is not a declaration; error says why.
bool parse_decl(const char *text, Decl *decl, std::string *error);

} // namespace rir::callback
