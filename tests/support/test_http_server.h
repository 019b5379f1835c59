#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <vector>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests. It records every request (method, path, headers in the
// order sent, body) and answers as the test says: with a status, extra headers and a body; not at all, so
// that the client's time-out passes; or by closing the connection once the request is in. It runs on the
// test's own event loop, so a client that waits in a local event loop is served while it waits.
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

    enum class Behaviour { Answer, Silent, Close };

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
    void close_connections() { behaviour_ = Behaviour::Close; }

    const std::vector<Request>& requests() const { return requests_; }

private:
    void accept();
    void read(QTcpSocket* socket);
    void respond(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    std::vector<Request> requests_;
    Behaviour behaviour_ = Behaviour::Answer;
    int status_ = 200;
    QByteArray body_;
    Headers headers_;
};
