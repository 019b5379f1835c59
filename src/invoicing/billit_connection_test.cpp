/*
 * Sorts a reply into three outcomes by checks whose order matters: 302 or 401 falls to the range
 * test, 200 to the exact test, and what remains is another success code such as 204 or no answer
 * at all.
 */
#include "invoicing/billit_connection_test.h"

namespace {

const QString FAILED = QStringLiteral("Verbinding mislukt");

} // namespace

ConnectionTestOutcome judge_connection_test(const BillitReply& reply) {
    using Kind = ConnectionTestOutcome::Kind;
    if (reply.answered && (reply.status < 200 || reply.status > 299))
        return {Kind::Refused, FAILED,
                QStringLiteral("Billit weigerde de verbinding (code %1).\nControleer PartyID en API-sleutel.")
                    .arg(reply.status)};
    if (reply.answered && reply.status == 200)
        return {Kind::Connected, QStringLiteral("Verbonden met Billit"),
                QStringLiteral("De verbinding met Billit werkt. Er is niets aangemaakt of verstuurd.")};
    // An answered reply carries no error text from the client, so one is made from its status.
    const QString error =
        reply.answered ? QStringLiteral("Billit antwoordde met status %1.").arg(reply.status) : reply.error;
    return {Kind::Unreachable, FAILED, QStringLiteral("Billit kon niet worden bereikt.\n%1").arg(error)};
}
