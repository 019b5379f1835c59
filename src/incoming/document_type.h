#pragma once

// Registers the hours document type (".tavimosto", ".vedorask") for the current user, so that opening such a
// document starts this program with its path. Runs at every start and never reports a failure.
void register_document_type();
