#include "incoming/document_type.h"

// The registration is written per platform in a later change; until then opening a document from the file
// manager is not wired up, and starting the program registers nothing.
void register_document_type() {}
