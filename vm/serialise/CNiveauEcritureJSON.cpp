#include "vm/serialise/CNiveauEcritureJSON.h"

#include "include/IContenuJSON.h"
#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/serialise/CSerialise.h"

namespace vj {

namespace {
// The objects and arrays being written on this thread, one inside the other.
thread_local int tls_nProfondeur = 0;
}  // namespace

CNiveauEcritureJSON::CNiveauEcritureJSON(CXError* pclErreur)
    : m_bAccepte(tls_nProfondeur < IContenuJSON::kPROFONDEUR_MAX) {
  if (m_bAccepte) {
    ++tls_nProfondeur;
  } else if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, CSerialise::kERREUR_VISITE);
  }
}

CNiveauEcritureJSON::~CNiveauEcritureJSON() {
  if (m_bAccepte) --tls_nProfondeur;
}

}  // namespace vj
