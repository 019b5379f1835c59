#pragma once

#include "invoicing/billit_api.h"
#include "invoicing/billit_reply.h"
#include "invoicing/billit_values.h"

#include <chrono>
#include <memory>

class QNetworkAccessManager;

// The most of a reply body that is read. Billit answers an order with its id or the order as a JSON object of
// a few kilobytes, and an error with a short text; 8 MiB is far above any of those, and a larger (or endless)
// body is a failed request instead of growing memory without bound.
inline constexpr qsizetype MAX_BILLIT_REPLY_BYTES = 8 * 1024 * 1024;

// How long a request may wait for the connection and for each next piece of the reply.
struct BillitTimeouts {
    std::chrono::milliseconds connection_test{12000};
    std::chrono::milliseconds order{20000};
};

// The two requests the program sends to Billit, made synchronously: the call returns when the reply is
// complete or the time-out passes. While waiting, a local event loop keeps timers, sockets and painting
// going but holds back user input, so nothing can be clicked in the meantime. Redirects are never followed:
// the API key must not travel to another address.
class BillitClient {
public:
    explicit BillitClient(BillitApi api = billit_api(), BillitTimeouts timeouts = {});
    ~BillitClient();
    BillitClient(const BillitClient&) = delete;
    BillitClient& operator=(const BillitClient&) = delete;

    const BillitApi& api() const { return api_; }
    const BillitTimeouts& timeouts() const { return timeouts_; }

    // GET /v1/account/accountInformation, without a body: the connection test. Only the status line counts:
    // the request is closed as soon as it is in, and the reply's body stays empty.
    BillitReply account_information(const BillitCredentials& credentials);
    // POST /v1/orders with `body` (the order as JSON, UTF-8): a draft invoice. Sent once on a connection of
    // its own and never sent again by the network layer, also when the connection closes before the reply:
    // the service may have taken the order. A body larger than MAX_BILLIT_REPLY_BYTES is a failure.
    BillitReply create_order(const BillitCredentials& credentials, const QByteArray& body);

private:
    enum class Reading { StatusOnly, WholeReply };
    BillitReply send(const QString& path, const BillitCredentials& credentials, const QByteArray* body,
                     std::chrono::milliseconds timeout, Reading reading);

    BillitApi api_;
    BillitTimeouts timeouts_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

// Why `value` cannot be sent as an HTTP header value, or an empty text when it can. Refused are control
// characters (line breaks, tabs, NUL and the like), which could end the header or break the request, and
// characters outside ISO 8859-1, which have no single-byte form; the message names the header by `name`
// but never quotes the value, which may be the secret key.
QString header_value_problem(const QString& name, const QString& value);
