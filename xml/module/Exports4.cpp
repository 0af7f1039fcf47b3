// The XML and JSON component, vj210c04.dylib: the C entry points of the
// module protocol that the machine's library shop calls, and the objects
// it serves by number: 10 the XML document manager, 60 the component
// object, 563 a new JSON content object.
#include <new>

#include "include/IContenuJSON.h"
#include "include/IGestionnaireXML.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/module/CKLLibrary.h"
#include "util/module/ModuleExports.h"
#include "xml/document/DocumentXML.h"
#include "xml/document/XSLTable.h"
#include "xml/json/CContenuJSON.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo4;

namespace {

constexpr int kOBJET_COMPOSANTE = 60;

// Objects the component serves: {object, version, compatible since}.
const STDeclareProxy gstProxyExport4[] = {
    {IGestionnaireXML::kOBJET, IGestionnaireXML::kVERSION, 1},
    {kOBJET_COMPOSANTE, 1, 1},
    {IContenuJSON::kOBJET, IContenuJSON::kVERSION, 1},
};

const STModuleBase gstModuleBase4 = {
    nullptr,  // execution object: the module base's
    nullptr,  // own start and end: none
    nullptr,
    gstProxyExport4,
    static_cast<u16>(std::size(gstProxyExport4)),
    nullptr,
    0,
};

// This library is the one whose code runs here; its module base answers
// the entry points.
[[maybe_unused]] const bool gbModuleDeclare = (CModuleCourant::Declare(&gstMyModuleInfo4, L"VJXML"),
                                               CModuleBase::Declare(&gstModuleBase4), true);

}  // namespace

namespace exports {

VJ_EXPORTS_MODULE_BASE()

void* pQueryProxy(int nObjet) {
  switch (nObjet) {
    case IGestionnaireXML::kOBJET:
      return static_cast<IGestionnaireXML*>(CGestionnaireXML::s_pclGet());
    case kOBJET_COMPOSANTE:
      return static_cast<IKLLibrary*>(new (std::nothrow) CKLLibrary(&gstMyModuleInfo4));
    case IContenuJSON::kOBJET:
      return static_cast<IContenuJSON*>(new (std::nothrow) CContenuJSON());
    case IXSLTable::kOBJET:
      return static_cast<IXSLTable*>(new (std::nothrow) CXSLTable());
    default:
      return nullptr;
  }
}

VJ_EXPORT_DECLARE_PROXY()

// The component declares nothing to the language.
void* InfoComposante(unsigned int /*nCode*/, int /*nIndice*/) { return nullptr; }

}  // namespace exports

}  // namespace vj
