#include "support/test_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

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
    return {};
}

bool TestHttpServer::Request::has_header(const QByteArray& name) const {
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> TestHttpServer::Request::header_names() const {
    QList<QByteArray> names;
    for (const auto& header : headers)
        names.append(header.first.toLower());
    return names;
}

TestHttpServer::TestHttpServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
    server_.listen(QHostAddress::LocalHost, 0);
}

QString TestHttpServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

void TestHttpServer::answer(int status, const QByteArray& body, const Headers& headers) {
    behaviour_ = Behaviour::Answer;
    status_ = status;
    body_ = body;
    headers_ = headers;
}

void TestHttpServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        buffers_.insert(socket, QByteArray());
        QObject::connect(socket, &QTcpSocket::readyRead, &server_, [this, socket] { read(socket); });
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
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    Request request;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    buffer.clear();
    requests_.push_back(request);
    // Answering may close the socket at once and so drop its buffer: the last step.
    respond(socket);
}

void TestHttpServer::respond(QTcpSocket* socket) {
    switch (behaviour_) {
    case Behaviour::Silent:
        return;
    case Behaviour::Close:
        socket->abort();
        return;
    case Behaviour::Answer:
        break;
    }
    // 204 and 304 replies carry no body by the rules of HTTP.
    const bool bodyless = status_ == 204 || status_ == 304;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status_) + ' ' + reason_phrase(status_) + "\r\n";
    for (const auto& [name, value] : headers_)
        reply += name + ": " + value + "\r\n";
    if (!bodyless)
        reply += "Content-Length: " + QByteArray::number(body_.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    if (!bodyless)
        reply += body_;
    socket->write(reply);
    socket->disconnectFromHost();
}
