/*
 * Entry point for JSON: parses a text into a document and returns its root element, or makes an
 * empty generator.
 */
#include "xml/json/CContenuJSON.h"

#include <new>

#include "util/errors/CXError.h"
#include "xml/json/CGenerateurJSON.h"
#include "xml/json/DocumentJSON.h"
#include "xml/module/ErrorDef4.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo4;

void CContenuJSON::vRelease() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

IElementJSON* CContenuJSON::vpiAnalyse(const char* pszTexte, CXError* pclErreur) {
  // pclErreur goes along with the text, so a null result returns without setting an error here.
  CDocumentJSON* pcl = CDocumentJSON::s_pclAnalyse(pszTexte, pclErreur);
  if (pcl == nullptr) return nullptr;
  auto* pi = new (std::nothrow) CElementJSON(pcl, pcl->pstRacine());
  // If no element was made, this gives up the reference held here.
  pcl->Release();  // the element holds the document
  if (pi == nullptr && pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
  return pi;
}

IGenerateurJSON* CContenuJSON::vpiCreeGenerateur(CXError* pclErreur) {
  auto* pi = new (std::nothrow) CGenerateurJSON();
  if (pi == nullptr && pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
  return pi;
}

}  // namespace vj
