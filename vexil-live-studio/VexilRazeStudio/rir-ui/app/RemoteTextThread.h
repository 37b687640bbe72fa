#pragma once
// HTTP fetches of the frontend over libcurl. RemoteTextThread performs one
// GET or POST on its own thread and reports through Result; GetRemoteFile is
// the synchronous form. Both end a transfer after their time-out (a default
// one when none is given).
#include <QStringList>
#include <QThread>

#include <string>
#include <vector>

constexpr int kRemoteTextDefaultTimeoutSec = 30;

class RemoteTextThread : public QThread
{
    Q_OBJECT
public:
    explicit RemoteTextThread(std::string url, std::string contentType = std::string(),
                              std::string postData = std::string(), int timeoutSec = 0,
                              std::vector<std::string> extraHeaders = {})
        : url(std::move(url)), contentType(std::move(contentType)), postData(std::move(postData)),
          extraHeaders(std::move(extraHeaders)), timeoutSec(timeoutSec)
    {
    }
    // Waits for a transfer still running (bounded by its time-out).
    ~RemoteTextThread() override { wait(); }

signals:
    void Result(const QString &text, const QString &error);

protected:
    void run() override;

private:
    std::string url;
    std::string contentType;
    std::string postData;
    std::vector<std::string> extraHeaders;
    int timeoutSec;
};

// On the main thread the transfer runs on a worker while events keep flowing.
bool GetRemoteFile(const char *url, std::string &str, std::string &error, long *responseCode = nullptr,
                   const char *contentType = nullptr, std::string request_type = "", const char *postData = nullptr,
                   std::vector<std::string> extraHeaders = std::vector<std::string>(), std::string *signature = nullptr,
                   int timeoutSec = 0, bool fail_on_error = true, int postDataSize = 0);

size_t string_write(char *ptr, size_t size, size_t nmemb, std::string &str);
size_t header_write(char *ptr, size_t size, size_t nmemb, std::vector<std::string> &list);
