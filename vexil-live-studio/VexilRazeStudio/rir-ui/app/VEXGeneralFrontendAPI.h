#pragma once
// The general callback table of the frontend API library. Not built yet: every
// slot answers its neutral value and logs the call.
#include <vex-frontend-api.h>

class VEXGeneralFrontendAPI : public vex_frontend_general_callbacks
{
public:
#define VEX_GENERAL_API_DECLARE(kind, result, name, forwarder, parameters, arguments) result name parameters override;
    VEX_FRONTEND_GENERAL_CALLBACK_LIST(VEX_GENERAL_API_DECLARE)
#undef VEX_GENERAL_API_DECLARE
};

// Creates the table and installs it into the frontend API library (once).
void InitializeGeneralAPIInterface();
