// CShopComposanteXML: a library shop for a test's scope that serves the
// XML and JSON component's objects as the real library gives them (object
// 10 the XML document manager, object 2 a new stylesheet builder, object 563 a new JSON content object each
// time), from the component's code linked into the test (vj210c04_core)
// rather than loaded, so that its strings share the test's allocator. It
// is installed as the running library's shop (CInformationDLL::
// ms_piLibShop) and the previous one comes back at the end. Only the test
// executables that link the component's code include it.
#pragma once

#include <string>

#include "include/IContenuJSON.h"
#include "include/IGestionnaireXML.h"
#include "include/ILibShop.h"
#include "include/INoeudXML.h"
#include "tests/support/LibShopVide.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/serialise/CSerialiseXML.h"
#include "xml/document/DocumentXML.h"
#include "xml/document/XSLTable.h"
#include "xml/json/CContenuJSON.h"

namespace vj::test {

class CShopComposanteXML final : public CLibShopVide {
 public:
  CShopComposanteXML() : m_piAvant(CInformationDLL::ms_piLibShop) {
    CSerialiseXML::s_Term();
    CInformationDLL::ms_piLibShop = this;
  }
  ~CShopComposanteXML() {
    CSerialiseXML::s_Term();
    CInformationDLL::ms_piLibShop = m_piAvant;
  }
  CShopComposanteXML(const CShopComposanteXML&) = delete;
  CShopComposanteXML& operator=(const CShopComposanteXML&) = delete;

  // Without the component: every request answers none.
  bool bAbsente = false;
  // Without the stylesheet builder.
  bool bSansFeuilleStyle = false;
  int m_nDemandes = 0;
  std::wstring m_sDernierNom;

  void* pGetInterface1(int nObjet, int nLibrairie, const wchar_t* pszNom, CXError*) override {
    ++m_nDemandes;
    m_sDernierNom = pszNom != nullptr ? pszNom : L"";
    if (bAbsente || nLibrairie != IContenuJSON::kCOMPOSANTE) return nullptr;
    if (nObjet == IGestionnaireXML::kOBJET) return static_cast<IGestionnaireXML*>(CGestionnaireXML::s_pclGet());
    if (nObjet == IContenuJSON::kOBJET) return static_cast<IContenuJSON*>(new CContenuJSON());
    if (nObjet == IXSLTable::kOBJET && !bSansFeuilleStyle) return static_cast<IXSLTable*>(new CXSLTable());
    return nullptr;
  }
  bool bDLLDisponible(int nLibrairie, unsigned int) override { return nLibrairie == IContenuJSON::kCOMPOSANTE; }

  // The root element of a new document "<explain/>" of the component, with
  // one reference (null when it cannot be made): where the tests put the
  // explanations of query plans. pstModule: the caller's module, for the
  // errors of the load.
  INoeudXML* piRacineExplication(const _stMyModuleInfo* pstModule) {
    CXError clErreur(pstModule);
    auto* piGestionnaire = static_cast<IGestionnaireXML*>(
        pGetInterface1(IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE, IGestionnaireXML::kNOM, &clErreur));
    if (piGestionnaire == nullptr) return nullptr;
    const char szDocument[] = "<explain/>";
    INoeudXML* piDocument = piGestionnaire->vpiChargeDocument(szDocument, sizeof szDocument - 1, 0, &clErreur);
    if (piDocument == nullptr) return nullptr;
    INoeudXML* piRacine = piDocument->vpiGetRacine(0);
    piDocument->vRelease();
    return piRacine;
  }

 private:
  ILibShop* m_piAvant;
};

}  // namespace vj::test
