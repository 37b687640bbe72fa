#pragma once

// Announcement of the remote-control service ("_vexilconnect._tcp." in "local") over DNS-SD.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

struct ServiceRecord
{
    const char *first;  // "id"
    const char *second; // "name"
    const char *third;  // "deviceType"
    const char *fourth; // "connectType"
    int fifth;          // "version"
};

// Announces (enable) or withdraws the named service; the outcome arrives through the
// callback on the main thread, exactly once per announcement. Without a DNS-SD daemon
// the announcement fails with a log line.
void vex_register_mdns_service_ex(const char *name, unsigned short port, const ServiceRecord &record, bool enable,
                                  void *context, void (*callback)(void *context, bool ok));

class DNSSDRegistrationImpl;

class DNSSDRegistrationCPPClass
{
public:
    DNSSDRegistrationCPPClass();
    ~DNSSDRegistrationCPPClass();
    void init(const std::string &domain, const std::string &type, const std::string &name,
              const std::map<std::string, std::string> &txt, int port);
    void registerService(std::function<void(bool)> completion);
    void unregisterService();

private:
    std::unique_ptr<DNSSDRegistrationImpl> m_impl;
};

class DNSSDRegisterManager
{
public:
    static DNSSDRegisterManager &getInstance();
    void registerService(const std::string &name, unsigned short port, const ServiceRecord &record, void *context,
                         void (*callback)(void *, bool));
    void unregisterService(const std::string &name);

private:
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<DNSSDRegistrationCPPClass>> m_services;
};

VEX_FRONTEND_END_EXPORTS
