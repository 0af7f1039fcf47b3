#include "vm/serialise/CSerialiseXML.h"

#include "include/IGestionnaireXML.h"
#include "include/ILibShop.h"
#include "util/errors/ModuleInfo.h"
#include "vm/startup/CMainVM.h"

namespace vj {

IGestionnaireXML* CSerialiseXML::s_piGetGestionnaireXML(CXError* pclErreur) {
  CSectionSiMT section(CMainVM::ms_stSectionCritiqueGenerale);
  if (ms_piGestionnaireXML != nullptr) return ms_piGestionnaireXML;
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  if (piShop == nullptr) return nullptr;
  ms_piGestionnaireXML = static_cast<IGestionnaireXML*>(piShop->pGetInterface4(
      IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE, 0, false, IGestionnaireXML::kNOM, 0, pclErreur));
  return ms_piGestionnaireXML;
}

void CSerialiseXML::s_Term() {
  IGestionnaireXML* pi = ms_piGestionnaireXML;
  ms_piGestionnaireXML = nullptr;
  if (pi != nullptr) pi->vRelease();
}

}  // namespace vj
