// Reads any bytes as the link data of enumeration and combination links:
// the linker's buffer holds the input, and links of both kinds start at
// positions the input chooses. Properties:
// - resolving never reads outside the buffer, and a link that does not
//   resolve stays unresolved and answers nothing (a later use tries again
//   and answers the same);
// - a resolved link answers every position of its list (a value or option,
//   or an unknown one reported), and 1004 outside it;
// - the values of the options reached through a link are values of the
//   combination (or of the types its links give);
// - everything made is released: the unknown members a link makes too.
//
// Byte 0: the number of links (low 2 bits, plus one) and their kinds (bits
// 2 to 5: 0 enumeration, 1 combination). Then one byte per link: its
// position in the buffer. The rest is the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeEnumerations.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CStrMemAlloc.h"
#include "vm/types/CObjetCombinaison.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // vm/module/ModuleInfo0.cpp
}  // namespace vj

using namespace vj;
using fuzz::Verifie;
using test::Option;
using test::STRef;
using test::Valeur;

namespace {


void VerifieLien(CDynamicLinker& clLinker, int i) {
  CXError clErreur(&gstMyModuleInfo0);
  auto* pcl = dynamic_cast<CLinkType*>(clLinker.__pclGetLink(i, &clErreur));
  Verifie(clLinker.clGetBuffer().dwGetOffset() <= clLinker.clGetBuffer().dwGetSize());
  if (pcl == nullptr) {
    Verifie(clLinker.__pclGetLink(i, nullptr) == nullptr);
    return;
  }
  if (CLinkEnumeration* pclE = pcl->vpclGetCLinkEnumeration()) {
    for (int n = 0; n < pclE->nGetNbValeur(); ++n) {
      clErreur.RAZ();
      CValeurEnumerationExec* p = pclE->pclGetValeur(n, &clErreur);
      Verifie(p != nullptr ? &p->clGetEnumeration() == pclE->pclGetType() : clErreur.nGetUserErrorCode() == 1187);
    }
    clErreur.RAZ();
    Verifie(pclE->pclGetValeur(pclE->nGetNbValeur(), &clErreur) == nullptr && clErreur.nGetUserErrorCode() == 1004);
  }
  if (CLinkCombinaison* pclC = pcl->vpclGetCLinkCombinaison()) {
    for (int n = 0; n < pclC->nGetNbOption(); ++n) {
      clErreur.RAZ();
      CManipuleCombinaison cl(pclC->pclGetObjetCombinaison(n, &clErreur));
      for (int k = 0; cl.pclGet() != nullptr && k < cl.pclGet()->nGetNbOption(); ++k) {
        Verifie(&cl.pclGet()->pclGetOption(k)->clGetCombinaison() == pclC->pclGetType());
      }
    }
    Verifie(pclC->pclGetObjetCombinaison(-1, nullptr) == nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 1) return 0;
  const int nLiens = (pData[0] & 3) + 1;
  if (nTaille < static_cast<size_t>(1 + nLiens)) return 0;
  const uint8_t* pOctets = pData + 1 + nLiens;
  const size_t n = nTaille - 1 - static_cast<size_t>(nLiens);

  CGestPOOExec clGest{nullptr};
  {
    CDynamicLinker clLinker(&clGest);
    CElementExecution clElement(&clLinker);
    // The types every link names: E (values A, B and the alias C), S
    // (options X, Y and the composite XY, through link 0 or 1).
    CEnumerationExec* e = test::pclDeclare(clGest, new CEnumerationExec(L"E", clElement));
    e->DeclareMembre(Valeur(L"A", STRef{0, 0}));
    e->DeclareMembre(Valeur(L"B", STRef{0, 1}));
    e->DeclareMembre(Valeur(L"C", STRef{0, 2}, STRef{0, 0}));
    CCombinaisonExec* s = test::pclDeclare(clGest, new CCombinaisonExec(L"S", clElement));
    s->DeclareMembre(Option(L"X", STRef{0, 0}));
    s->DeclareMembre(Option(L"Y", STRef{0, 1}));
    s->DeclareMembre(Option(L"XY", STRef{0, 2}, CAny(), {STRef{0, 0}, STRef{1, 1}}));
    if (n != 0) clLinker.clGetBuffer().Set(pOctets, static_cast<unsigned long>(n));
    for (int i = 0; i < nLiens; ++i) {
      CTString clNom((pData[0] >> (2 + i)) & 1 ? L"S" : L"E"), clComposante;
      CLinkBase* pcl = (pData[0] >> (2 + i)) & 1 ? static_cast<CLinkBase*>(new CLinkCombinaison(clLinker, clNom, clComposante))
                                                 : static_cast<CLinkBase*>(new CLinkEnumeration(clNom, clComposante));
      pcl->SetPosition(pData[1 + i]);
      clLinker.AjouteLink(pcl);
    }
    for (int i = 0; i < nLiens; ++i) VerifieLien(clLinker, i);
    // The values kept by the options hold their type: the end drops them
    // before the linker goes.
    s->vTermine();
  }
  return 0;
}
