#pragma once
// The general callback table of the frontend API library: the signed-in user's
// data, remote policy data and analytics, read on the caller's thread.
#include <vex-frontend-api.h>

#include <functional>

// Slots whose owning service the program does not hold yet: each logs the call
// and answers its empty value. VEXGeneralFrontendAPI overrides the ones it reads.
class VEXGeneralFrontendSlots : public vex_frontend_general_callbacks
{
public:
#define VEX_GENERAL_API_DECLARE(kind, result, name, forwarder, parameters, arguments) result name parameters override;
    VEX_FRONTEND_GENERAL_CALLBACK_LIST(VEX_GENERAL_API_DECLARE)
#undef VEX_GENERAL_API_DECLARE
};

class VEXGeneralFrontendAPI final : public VEXGeneralFrontendSlots
{
public:
    // The platform manager and the policy-sync manager live in the product
    // layer above this library: it installs the two hooks that reach them.
    // Without a hook the event is dropped (logged) and the list is empty.
    using AnalogSender = std::function<void(AnalogType kind, const QVariantMap &fields)>;
    using RtmpDestinationReader = std::function<QVariantList()>;
    static void setAnalogSender(const AnalogSender &sender);
    static void setRtmpDestinationReader(const RtmpDestinationReader &reader);

    void vex_send_analog(AnalogType type, const QVariantMap &fields) override;
    Common vex_get_common() override;
    vex_string_map vex_get_snscallback_urls() override;
    Connection vex_get_connection() override;
    QVariantList vex_get_rtmpDestination() override;
    QString vex_get_gcc_data() override;
    QString vex_get_vexil_token() override;
    QString vex_get_vexil_email() override;
    QString vex_get_vexil_thmbanilurl() override;
    QString vex_get_vexil_nickname() override;
    QString vex_get_vexil_usercode() override;
    QByteArray vex_get_vexil_cookie() override;
};

// Creates the table and installs it into the frontend API library (once).
void InitializeGeneralAPIInterface();
