/*
 * Drives each connection through signals: accept() gives the socket a buffer, read() adds to that
 * buffer until a whole request is there, and respond() acts on it as the current behaviour says.
 * The behaviour and its settings are shared by all connections and are read when a request is
 * answered, so a test sets them before the client sends. Nothing runs in a thread of its own, so
 * the event loop must turn for any of this to happen.
 */
#include "support/test_http_server.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace {

// A status without a case, such as 304, still gets a phrase, so the status line keeps its three
// parts.
QByteArray reason_phrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

QByteArray TestHttpServer::Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // A header that was sent with an empty value gives the same result; has_header() tells the two
    // apart.
    return {};
}

bool TestHttpServer::Request::has_header(const QByteArray& name) const {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Repeated headers stay in the list as often as they were sent, so a test can notice duplicates.
QList<QByteArray> TestHttpServer::Request::header_names() const {
    QList<QByteArray> names;
    for (const auto& header : headers)
        names.append(header.first.toLower());
    return names;
}

TestHttpServer::TestHttpServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
    // Port 0 lets the system pick a free port, so servers in parallel tests do not collide. url()
    // reads the port that was given.
    server_.listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

// Overwrites the status, body and headers of an earlier call. The headers also go out with
// trickle() and send_endless(), which leave them as they are.
void TestHttpServer::answer(int status, const QByteArray& body, const Headers& headers) {
    behaviour_ = Behaviour::Answer;
    status_ = status;
    body_ = body;
    headers_ = headers;
}

void TestHttpServer::trickle(int status, qint64 announced, int bytes, int interval_ms) {
    behaviour_ = Behaviour::Trickle;
    status_ = status;
    announced_ = announced;
    trickle_bytes_ = bytes;
    trickle_interval_ms_ = interval_ms;
}

void TestHttpServer::send_endless(int status, qint64 cap) {
    behaviour_ = Behaviour::Endless;
    status_ = status;
    endless_cap_ = cap;
}

void TestHttpServer::accept() {
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        buffers_.insert(socket, QByteArray());
        QObject::connect(socket, &QTcpSocket::readyRead, &server_, [this, socket] { read(socket); });
        // The buffer goes first, because the socket pointer is its key. The socket is deleted
        // later, as it is still emitting this signal.
        QObject::connect(socket, &QTcpSocket::disconnected, &server_, [this, socket] {
            buffers_.remove(socket);
            socket->deleteLater();
        });
    }
}

// Takes the request out of the socket's buffer once it is complete: request line, header lines, and a body
// of Content-Length bytes. Every answer closes the connection, so a connection carries one request.
void TestHttpServer::read(QTcpSocket* socket) {
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    // A blank line ends the headers. Until it arrives the bytes stay in the buffer, and the next
    // readyRead starts parsing from the beginning again.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    Request request;
    // value() gives an empty text for a missing part instead of failing. "GET /orders HTTP/1.1"
    // gives the method GET and the path /orders.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        // Only the first colon separates, so "Host: localhost:8080" keeps its port in the value.
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // The 4 is the length of the blank-line marker. With the headers ending at 100 and a
    // Content-Length of 20, the buffer must hold 124 bytes; until then nothing is recorded.
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    // Without this, later bytes on a connection that stays open would make the same request count
    // twice.
    buffer.clear();
    // Recorded before the callback runs, so the callback already finds the request in requests().
    requests_.push_back(request);
    if (on_request_)
        on_request_(request);
    // Answering may close the socket at once and so drop its buffer: the last step.
    respond(socket);
}

void TestHttpServer::respond(QTcpSocket* socket) {
    // Read after the callback, so on_request can still change how this very request is answered.
    switch (behaviour_) {
    case Behaviour::Silent:
        return;
    case Behaviour::Close:
        // abort() drops the connection at once; disconnectFromHost() closes it in the orderly way.
        if (closing_ == Closing::Reset)
            socket->abort();
        else
            socket->disconnectFromHost();
        return;
    case Behaviour::Trickle:
        socket->write(head(announced_));
        trickle_next(socket, trickle_bytes_);
        return;
    case Behaviour::Endless: {
        // Without a Content-Length the client cannot know where the body ends.
        socket->write(head(-1));
        // More goes out each time the client has taken what was written.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { send_more(socket); });
        // While the head is still queued this call sends nothing, and the first bytesWritten
        // signal starts the body.
        send_more(socket);
        return;
    }
    case Behaviour::Answer:
        break;
    }
    // 204 and 304 replies carry no body by the rules of HTTP.
    const bool bodyless = status_ == 204 || status_ == 304;
    QByteArray reply = head(bodyless ? -1 : body_.size());
    if (!bodyless)
        reply += body_;
    socket->write(reply);
    // Qt closes only after the queued reply has been written, so the body is not cut off.
    socket->disconnectFromHost();
}

// The status line and headers; a Content-Length header unless `length` is negative.
QByteArray TestHttpServer::head(qint64 length) const {
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_) + ' ' + reason_phrase(status_) + "\r\n";
    for (const auto& [name, value] : headers_)
        reply += name + ": " + value + "\r\n";
    if (length >= 0)
        reply += "Content-Length: " + QByteArray::number(length) + "\r\n";
    return reply + "Connection: close\r\n\r\n";
}

void TestHttpServer::trickle_next(QTcpSocket* socket, int left) {
    if (left <= 0)
        return;
    const QPointer<QTcpSocket> alive(socket);
    // The socket is the timer's context, so a pending step lapses when the socket is deleted. With
    // left = 3, three blanks go out, the first after one interval, and the step with left = 0 ends
    // the chain.
    QTimer::singleShot(trickle_interval_ms_, socket, [this, alive, left] {
        if (!alive || alive->state() != QAbstractSocket::ConnectedState)
            return;
        alive->write(" ");
        ++body_bytes_sent_;
        trickle_next(alive, left - 1);
    });
}

void TestHttpServer::send_more(QTcpSocket* socket) {
    constexpr qint64 CHUNK = 64 * 1024;
    // Waiting until the queue is empty keeps memory use to one chunk when the client reads slowly.
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
        return;
    // Counting from zero with a cap of 100000, the first chunk is 65536 bytes, the second 34464,
    // and then the size is 0 and sending stops.
    const qint64 size = std::min(CHUNK, endless_cap_ - body_bytes_sent_);
    if (size <= 0)
        return;
    socket->write(QByteArray(size, ' '));
    body_bytes_sent_ += size;
}
