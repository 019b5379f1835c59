#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <vector>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests. It records every request (method, path, headers in the
// order sent, body), so a test can count them, and answers as the test says: with a status, extra headers
// and a body; not at all, so that the client's time-out passes; by closing the connection once the request
// is in (a reset or a normal close); with a status line and then a body that trickles in byte by byte; or
// with a body that keeps coming. It runs on the test's own event loop, so a client that waits in a local
// event loop is served while it waits.
class TestHttpServer {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Request {
        QByteArray method;
        QByteArray path;
        Headers headers;
        QByteArray body;

        // The value of the first header of that name (case ignored); empty when absent.
        QByteArray header(const QByteArray& name) const;
        bool has_header(const QByteArray& name) const;
        // The names of all headers, lower-cased, in the order sent.
        QList<QByteArray> header_names() const;
    };

    enum class Behaviour { Answer, Silent, Close, Trickle, Endless };
    enum class Closing { Reset, Normal };

    TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool listening() const { return server_.isListening(); }
    // "http://127.0.0.1:{port}".
    QString url() const;

    // Answer every following request with this status, these extra headers and this body (the default is 200
    // with an empty body).
    void answer(int status, const QByteArray& body = {}, const Headers& headers = {});
    // Read requests but never answer them.
    void stay_silent() { behaviour_ = Behaviour::Silent; }
    // Close the connection as soon as a request is complete, without answering.
    void close_connections(Closing how = Closing::Reset) {
        behaviour_ = Behaviour::Close;
        closing_ = how;
    }
    // Answer with `status` and a Content-Length of `announced` bytes, then send `bytes` of them one at a time,
    // `interval_ms` apart, and then nothing more while the connection stays open.
    void trickle(int status, qint64 announced, int bytes, int interval_ms);
    // Answer with `status` and no length, then keep sending blanks, as fast as the client takes them, until
    // `cap` bytes of body went out; then nothing more while the connection stays open.
    void send_endless(int status, qint64 cap);
    // Body bytes sent by trickle and send_endless, over all connections.
    qint64 body_bytes_sent() const { return body_bytes_sent_; }

    const std::vector<Request>& requests() const { return requests_; }
    // Called with every request once it is complete, before it is answered (to see what the client's side
    // shows while it waits).
    void on_request(std::function<void(const Request&)> seen) { on_request_ = std::move(seen); }

private:
    void accept();
    void read(QTcpSocket* socket);
    void respond(QTcpSocket* socket);
    QByteArray head(qint64 length) const;
    void trickle_next(QTcpSocket* socket, int left);
    void send_more(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    std::vector<Request> requests_;
    Behaviour behaviour_ = Behaviour::Answer;
    int status_ = 200;
    QByteArray body_;
    Headers headers_;
    Closing closing_ = Closing::Reset;
    qint64 announced_ = 0;
    int trickle_bytes_ = 0;
    int trickle_interval_ms_ = 0;
    qint64 endless_cap_ = 0;
    qint64 body_bytes_sent_ = 0;
    std::function<void(const Request&)> on_request_;
};
