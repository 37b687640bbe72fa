// DNS-SD announcement through the system's DNS-SD library, driven by the main thread's
// event loop through a notifier on the library's socket.

#include "vex-frontend-mdns.h"

#include "frontend-internal.h"

#include <dns_sd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QtEndian>

// Holds one registration with the DNS-SD library. registerService starts it and hooks a notifier
// to the library's socket; the notifier makes the library read, which calls reply, and reply
// passes the outcome to the completion. A failure goes through finish, which ends in stop. init
// must come first, since registerService builds the request from the fields it fills.
class DNSSDRegistrationImpl
{
public:
    ~DNSSDRegistrationImpl() { stop(); }

    void init(const std::string &domain, const std::string &type, const std::string &name, int port,
              const std::map<std::string, std::string> &txt)
    {
        // A trailing dot is added where it is missing, so "local" becomes "local.", while an empty
        // domain stays empty.
        m_domain = domain.empty() || domain.back() == '.' ? domain : domain + '.';
        m_type = type.empty() || type.back() != '.' ? type + '.' : type;
        m_name = name;
        m_port = port;
        m_txt = txt;
        vex_info(false, vex::frontend::kModule, __FILE__, __LINE__, 1, "%p", static_cast<void *>(this));
    }

    void registerService(std::function<void(bool)> completion)
    {
        m_completion = std::move(completion);
        vex_info(false, vex::frontend::kModule, __FILE__, __LINE__, 1, "%p", static_cast<void *>(this));
        // Already registering: the "mdns" error -1, and the running registration goes on.
        if (m_ref) {
            if (auto repeated = m_completion)
                repeated(false);
            return;
        }
        TXTRecordRef record;
        TXTRecordCreate(&record, 0, nullptr);
        // The record takes a value's length as one byte, so values are cut at 255 bytes; a plain
        // cast would turn a length of 300 into 44.
        for (const auto &[key, value] : m_txt)
            TXTRecordSetValue(&record, key.c_str(), uint8_t(std::min<size_t>(value.size(), 255)), value.data());
        // The port goes in network byte order, and this travels as the context that reply casts
        // back.
        const DNSServiceErrorType error = DNSServiceRegister(
            &m_ref, 0, kDNSServiceInterfaceIndexAny, m_name.c_str(), m_type.c_str(), m_domain.c_str(), nullptr,
            qToBigEndian<uint16_t>(uint16_t(m_port)), TXTRecordGetLength(&record), TXTRecordGetBytesPtr(&record),
            &DNSSDRegistrationImpl::reply, this);
        TXTRecordDeallocate(&record);
        if (error != kDNSServiceErr_NoError) {
            // The library sets the reference only on success; null keeps stop from deallocating
            // it.
            m_ref = nullptr;
            finish(false, error);
            return;
        }
        const int fd = DNSServiceRefSockFD(m_ref);
        if (fd < 0) {
            finish(false, kDNSServiceErr_Unknown);
            return;
        }
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
        // DNSServiceProcessResult blocks when nothing is waiting, so it is called only once the
        // socket has become readable.
        QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] {
            if (m_ref && DNSServiceProcessResult(m_ref) != kDNSServiceErr_NoError)
                finish(false, kDNSServiceErr_Unknown);
        });
        vex_info(false, vex::frontend::kModule, __FILE__, __LINE__, 0, "Will register");
    }

    void unregisterService()
    {
        vex_info(false, vex::frontend::kModule, __FILE__, __LINE__, 1, "%p", static_cast<void *>(this));
        stop();
    }

private:
    static void reply(DNSServiceRef, DNSServiceFlags flags, DNSServiceErrorType error, const char *name, const char *,
                      const char *domain, void *context)
    {
        auto *self = static_cast<DNSSDRegistrationImpl *>(context);
        if (!(flags & kDNSServiceFlagsAdd) || !self->m_completion)
            return;
        if (error != kDNSServiceErr_NoError) {
            self->finish(false, error);
            return;
        }
        // Copied rather than moved, so that a connection that breaks later can still report false
        // through the same completion.
        auto completion = self->m_completion;
        completion(true);
        if (domain && qstricmp(domain, "local.") == 0)
            vex_info(false, vex::frontend::kModule, __FILE__, __LINE__, 2, "domain %s name %s registered.", domain,
                     name ? name : "");
    }

    // Reports a failure once, then drops the registration. The manager releases this object only
    // after the completion has returned, so the reference is still ours to deallocate.
    void finish(bool ok, int error)
    {
        // Moved out, so a failure that comes after this one finds no completion to call.
        auto completion = std::move(m_completion);
        m_completion = nullptr;
        if (!ok)
            vex_warn(false, vex::frontend::kModule, __FILE__, __LINE__, 1, "failed to register, error is %d", error);
        if (completion)
            completion(ok);
        stop();
        if (!ok)
            vex_info(false, vex::frontend::kModule, __FILE__, __LINE__, 0, "unregistered");
    }

    void stop()
    {
        // The notifier goes first because deallocating the reference closes the socket it watches.
        // It is deleted later since stop can run inside its own activated signal. Both pointers
        // are cleared, so a second call, from the destructor for instance, does nothing.
        if (m_notifier) {
            m_notifier->setEnabled(false);
            m_notifier->deleteLater();
            m_notifier = nullptr;
        }
        if (m_ref) {
            DNSServiceRefDeallocate(m_ref);
            m_ref = nullptr;
        }
    }

    std::string m_domain, m_type, m_name;
    int m_port = 0;
    std::map<std::string, std::string> m_txt;
    std::function<void(bool)> m_completion;
    DNSServiceRef m_ref = nullptr;
    // The notifier is a child of the application object, which may delete it first; QPointer then
    // turns null.
    QPointer<QSocketNotifier> m_notifier;
};

DNSSDRegistrationCPPClass::DNSSDRegistrationCPPClass() = default;
DNSSDRegistrationCPPClass::~DNSSDRegistrationCPPClass() = default;

void DNSSDRegistrationCPPClass::init(const std::string &domain, const std::string &type, const std::string &name,
                                     const std::map<std::string, std::string> &txt, int port)
{
    // A repeated init replaces the object, and the old one's destructor ends its registration.
    m_impl = std::make_unique<DNSSDRegistrationImpl>();
    m_impl->init(domain, type, name, port, txt);
}

void DNSSDRegistrationCPPClass::registerService(std::function<void(bool)> completion)
{
    // Without an earlier init there is nothing to register, and the completion hears false at
    // once.
    if (m_impl)
        m_impl->registerService(std::move(completion));
    else if (completion)
        completion(false);
}

void DNSSDRegistrationCPPClass::unregisterService()
{
    if (m_impl)
        m_impl->unregisterService();
}

DNSSDRegisterManager &DNSSDRegisterManager::getInstance()
{
    static DNSSDRegisterManager manager;
    return manager;
}

void DNSSDRegisterManager::registerService(const std::string &name, unsigned short port, const ServiceRecord &record,
                                           void *context, void (*callback)(void *, bool))
{
    std::shared_ptr<DNSSDRegistrationCPPClass> registration;
    {
        std::lock_guard lock(m_mutex);
        // A name that is already in the map is left as it is, and the callback is not called.
        if (m_services.count(name))
            return;
        const std::map<std::string, std::string> txt = {
            {"id", record.first ? record.first : ""},         {"name", record.second ? record.second : ""},
            {"deviceType", record.third ? record.third : ""}, {"connectType", record.fourth ? record.fourth : ""},
            {"version", std::to_string(record.fifth)},
        };
        registration = std::make_shared<DNSSDRegistrationCPPClass>();
        registration->init("local", "_vexilconnect._tcp.", name, txt, port);
        m_services[name] = registration;
    }
    // The completion is kept inside the registration, so a shared pointer held in it would keep
    // the registration alive through itself.
    std::weak_ptr<DNSSDRegistrationCPPClass> weak = registration;
    // Called after the lock is released, because a failure can run the completion inside this very
    // call, and it locks m_mutex again.
    registration->registerService([this, name, weak, context, callback](bool ok) {
        if (!ok) {
            std::lock_guard lock(m_mutex);
            auto it = m_services.find(name);
            // The name may have been unregistered and registered anew meanwhile; the entry is
            // dropped only if it is still this registration.
            if (it != m_services.end() && it->second == weak.lock()) {
                // Released after this completion returns.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [keep = it->second] {}, Qt::QueuedConnection);
                m_services.erase(it);
            }
        }
        if (callback)
            callback(context, ok);
    });
}

void DNSSDRegisterManager::unregisterService(const std::string &name)
{
    std::shared_ptr<DNSSDRegistrationCPPClass> registration;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_services.find(name);
        if (it == m_services.end())
            return;
        registration = it->second;
        m_services.erase(it);
    }
    // Stopped outside the lock; the local pointer keeps the object alive after the erase.
    registration->unregisterService();
}

void vex_register_mdns_service_ex(const char *name, unsigned short port, const ServiceRecord &record, bool enable,
                                  void *context, void (*callback)(void *context, bool ok))
{
    const std::string serviceName = name ? name : "";
    if (serviceName.empty())
        return;
    if (enable) {
        DNSSDRegisterManager::getInstance().registerService(serviceName, port, record, context, callback);
        return;
    }
    // Unregistering an unknown name does nothing, and the callback hears true either way.
    DNSSDRegisterManager::getInstance().unregisterService(serviceName);
    if (callback)
        callback(context, true);
}
