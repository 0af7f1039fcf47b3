// XPath paths and Unicode documents of the XML and JSON component (xml/),
// as ExtractValue hands them over, over any bytes.
//
// Input: the path (UTF-8) up to a zero byte, then the document, each pair
// of bytes one UTF-16 unit (low byte first; a unit that is a surrogate
// stands for itself).
//
// Invariants: a path that does not compile and a document that does not
// parse leave the component's error; an evaluation gives a result or an
// error; a result's node count is never negative and every node, inside
// or outside the list, gives a text; a value result has no nodes. The
// component never loads a DTD or an external entity.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "include/ICheminXPath.h"
#include "include/INoeudXML.h"
#include "util/errors/CXError.h"
#include "xml/document/DocumentXML.h"
#include "xml/module/ErrorDef4.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo4;
}  // namespace vj

using vj::fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p, size_t n) {
  size_t i = 0;
  std::string sChemin;
  for (; i < n && p[i] != 0; ++i) sChemin += static_cast<char>(p[i]);
  std::wstring sDocument;
  for (++i; i + 1 < n; i += 2) sDocument += static_cast<wchar_t>(p[i] | p[i + 1] << 8);
  vj::CGestionnaireXML* pclGestionnaire = vj::CGestionnaireXML::s_pclGet();
  vj::CXError clErreur(&vj::gstMyModuleInfo4);
  vj::ICheminXPath* piChemin = pclGestionnaire->vpiCompileChemin(sChemin.c_str(), &clErreur);
  if (piChemin == nullptr) {
    Verifie(clErreur.nGetUserErrorCode() != 0);
    return 0;
  }
  clErreur.RAZ();
  vj::INoeudXML* piDocument =
      pclGestionnaire->vpiChargeDocumentUnicode(sDocument.data(), static_cast<int>(sDocument.size()), 0, &clErreur);
  if (piDocument == nullptr) {
    Verifie(clErreur.nGetUserErrorCode() != 0);
    piChemin->vRelease();
    return 0;
  }
  vj::IResultatXPath* piResultat = piChemin->vpiEvalue(piDocument, &clErreur);
  if (piResultat == nullptr) {
    Verifie(clErreur.nGetUserErrorCode() != 0);
  } else {
    const int nNoeuds = piResultat->vnGetNbNoeud();
    Verifie(nNoeuds >= 0);
    if (piResultat->vbEstValeur()) Verifie(nNoeuds == 0);
    (void)piResultat->sGetValeur();
    for (int k = -1; k <= nNoeuds && k < 64; ++k) (void)piResultat->sGetTexteNoeud(k);
    piResultat->vRelease();
  }
  piDocument->vRelease();
  piChemin->vRelease();
  return 0;
}
