#include "invoicing/billit_client.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace {

const QByteArray USER_AGENT = QByteArrayLiteral("VedoRask/1.0");

QString wait_text(std::chrono::milliseconds timeout) {
    if (timeout.count() % 1000 == 0)
        return QStringLiteral("%1 seconden").arg(timeout.count() / 1000);
    return QStringLiteral("%1 ms").arg(timeout.count());
}

// Failures of the transport itself: no usable HTTP reply came, even when a status line was read before the
// connection broke. HTTP error statuses (4xx, 5xx) are answers, not failures.
bool is_transport_failure(QNetworkReply::NetworkError error) {
    return (error >= QNetworkReply::ConnectionRefusedError && error <= QNetworkReply::UnknownProxyError) ||
           error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

// A request body that can be read once only. The network layer sends a request again when its connection
// closes before any byte of the reply; for that it rewinds the body, and a body that refuses to rewind ends
// the request with ContentReSendError instead. An order must never reach the service twice.
class OneShotBody : public QIODevice {
public:
    explicit OneShotBody(const QByteArray& bytes) : bytes_(bytes) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    qint64 size() const override { return bytes_.size(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 max_size) override {
        const qint64 count = std::min(max_size, bytes_.size() - pos());
        if (count <= 0)
            return 0;
        std::memcpy(data, bytes_.constData() + pos(), static_cast<std::size_t>(count));
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray bytes_;
};

QString failure_text(const QNetworkReply& reply, const QString& host, std::chrono::milliseconds timeout) {
    switch (reply.error()) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        // Nothing here cancels a request, so a cancelled one ran into the transfer time-out.
        return QStringLiteral("Geen antwoord van %1 binnen %2 (time-out).").arg(host, wait_text(timeout));
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("%1 weigerde de verbinding.").arg(host);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ContentReSendError: // closed before the reply; the order is not sent a second time
        return QStringLiteral("%1 verbrak de verbinding voordat het antwoord binnen was.").arg(host);
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("De server %1 werd niet gevonden.").arg(host);
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("De beveiligde verbinding met %1 kon niet worden opgezet (%2).")
            .arg(host, reply.errorString());
    default:
        return QStringLiteral("Netwerkfout bij %1: %2").arg(host, reply.errorString());
    }
}

} // namespace

QString header_value_problem(const QString& name, const QString& value) {
    for (const QChar c : value) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("%1 bevat een regeleinde of ander stuurteken en kan niet naar Billit worden "
                                  "verstuurd.")
                .arg(name);
        if (c.unicode() > 0xff)
            return QStringLiteral("%1 bevat een teken dat niet in een HTTP-kop past (alleen ISO 8859-1 kan "
                                  "worden verstuurd).")
                .arg(name);
    }
    return QString();
}

BillitClient::BillitClient(BillitApi api, BillitTimeouts timeouts)
    : api_(std::move(api)), timeouts_(timeouts), network_(std::make_unique<QNetworkAccessManager>()) {}

BillitClient::~BillitClient() = default;

BillitReply BillitClient::account_information(const BillitCredentials& credentials) {
    return send(QStringLiteral("/v1/account/accountInformation"), credentials, nullptr, timeouts_.connection_test,
                Reading::StatusOnly);
}

BillitReply BillitClient::create_order(const BillitCredentials& credentials, const QByteArray& body) {
    return send(QStringLiteral("/v1/orders"), credentials, &body, timeouts_.order, Reading::WholeReply);
}

BillitReply BillitClient::send(const QString& path, const BillitCredentials& credentials, const QByteArray* body,
                               std::chrono::milliseconds timeout, Reading reading) {
    BillitReply result;
    if (!api_.usable()) {
        result.error = api_.error;
        return result;
    }
    // Checked here because the network layer would pass a line break on and so split the request.
    result.error = header_value_problem(QStringLiteral("De PartyID"), credentials.party_id);
    if (result.error.isEmpty())
        result.error = header_value_problem(QStringLiteral("De API-sleutel"), credentials.api_key);
    if (!result.error.isEmpty())
        return result;

    const QUrl url(api_.base + path);
    QNetworkRequest request(url);
    // A redirect is reported as the answer it is; following it would hand the key to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    if (body != nullptr)
        request.setRawHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("PartyID"), credentials.party_id.toLatin1());
    request.setRawHeader(QByteArrayLiteral("ApiKey"), credentials.api_key.toLatin1());
    request.setRawHeader(QByteArrayLiteral("User-Agent"), USER_AGENT);

    // Without a body the request is a GET, with one a POST. The body goes out once (OneShotBody); a kept-alive
    // connection that the server closed meanwhile is the one case where resending is harmless, so the POST
    // starts on a fresh connection and never needs it.
    std::unique_ptr<OneShotBody> upload;
    if (body != nullptr) {
        upload = std::make_unique<OneShotBody>(*body);
        request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
        network_->clearConnectionCache();
    }
    std::unique_ptr<QNetworkReply> reply(upload ? network_->post(request, upload.get()) : network_->get(request));
    QNetworkReply* const watched = reply.get();

    bool judged_on_status = false;
    bool too_large = false;
    QByteArray received;
    // Takes what has arrived, up to one byte past the limit; past it the request ends.
    auto take_body = [watched, &received, &too_large] {
        received +=
            watched->read(std::min<qint64>(watched->bytesAvailable(), MAX_BILLIT_REPLY_BYTES + 1 - received.size()));
        if (received.size() > MAX_BILLIT_REPLY_BYTES && !too_large) {
            too_large = true;
            watched->abort();
        }
    };
    if (reading == Reading::StatusOnly) {
        // The status line is all the connection test needs; waiting for a body could take long or never end.
        QObject::connect(watched, &QNetworkReply::metaDataChanged, watched, [watched, &judged_on_status] {
            if (judged_on_status || !watched->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
                return;
            judged_on_status = true;
            watched->abort();
        });
    } else {
        QObject::connect(watched, &QNetworkReply::readyRead, watched, take_body);
    }
    QEventLoop loop;
    QObject::connect(watched, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (judged_on_status) {
        result.answered = true;
        result.status = status.toInt();
        return result;
    }
    if (!too_large && reading == Reading::WholeReply)
        take_body();
    if (too_large) {
        result.error = QStringLiteral("Het antwoord van %1 is groter dan %2 MiB en is niet gelezen.")
                           .arg(url.host())
                           .arg(MAX_BILLIT_REPLY_BYTES / (1024 * 1024));
        return result;
    }
    if (status.isValid() && !is_transport_failure(reply->error())) {
        result.answered = true;
        result.status = status.toInt();
        result.body = std::move(received);
        return result;
    }
    result.error = failure_text(*reply, url.host(), timeout);
    return result;
}
