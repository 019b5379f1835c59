#pragma once

#include <QByteArray>
#include <QString>

// What came back from one Billit request. With `answered` set, Billit (or whatever answers at the base
// address) sent a complete HTTP reply: `status` and the raw `body` bytes, whatever the status. Without it no
// reply came, and `error` says why in words for the user (time-out, refused or closed connection, a
// credential that cannot be sent in a header, a refused base address).
struct BillitReply {
    bool answered = false;
    int status = 0;
    QByteArray body;
    QString error;
};
