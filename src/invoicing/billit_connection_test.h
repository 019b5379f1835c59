#pragma once

#include "invoicing/billit_reply.h"

#include <QString>

// How a connection test ended, as the connections view shows it: the connection status line and the text
// of the message box (an information box when connected, an error box otherwise).
struct ConnectionTestOutcome {
    enum class Kind { Connected, Refused, Unreachable };

    Kind kind = Kind::Unreachable;
    QString status_text;
    QString message;

    bool connected() const { return kind == Kind::Connected; }
};

// Judges the reply to the account information request. Only the status counts; the body is never read.
// An HTTP error status (outside 200 to 299) is a refusal with its code; any other success status than 200
// and every failure to get a reply count as "not reached".
ConnectionTestOutcome judge_connection_test(const BillitReply& reply);
