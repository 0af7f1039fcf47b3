// Reads any bytes as the decoded link block of a library file, the way the
// dynamic linker of a library file context reads it. Properties:
// - a refused block leaves no link at all and says why (message 28003);
// - an accepted one made at most one entry per four bytes of the block,
//   each link's data position lies inside the block, and each entry is a
//   link of one of the two kinds or empty;
// - a linker reads once: reading again changes nothing;
// - the links made resolve (or not) inside the buffer, and a resolved link
//   answers every position of its list and 1004 outside it.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzVerifie.h"
#include "tests/support/FakeEnumerations.h"
#include "util/errors/ModuleInfo.h"
#include "vm/context/CDynamicLinker.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // vm/module/ModuleInfo0.cpp
}  // namespace vj

using namespace vj;
using fuzz::Verifie;
using test::Option;
using test::STRef;
using test::Valeur;

namespace {

bool bAMessage(const CXError& cl, unsigned n) {
  for (unsigned i = 0; i < cl.nNumErrorId(); ++i) {
    if (cl.nGetErrorId(i) == n) return true;
  }
  return false;
}

void VerifieLien(CDynamicLinker& clLinker, int i) {
  CXError clErreur(&gstMyModuleInfo0);
  auto* pcl = dynamic_cast<CLinkType*>(clLinker.__pclGetLink(i, &clErreur));
  Verifie(clLinker.clGetBuffer().dwGetOffset() <= clLinker.clGetBuffer().dwGetSize());
  if (pcl == nullptr) return;
  if (CLinkEnumeration* pclE = pcl->vpclGetCLinkEnumeration()) {
    clErreur.RAZ();
    Verifie(pclE->pclGetValeur(pclE->nGetNbValeur(), &clErreur) == nullptr && clErreur.nGetUserErrorCode() == 1004);
  }
  if (CLinkCombinaison* pclC = pcl->vpclGetCLinkCombinaison()) {
    clErreur.RAZ();
    Verifie(pclC->pclGetObjetCombinaison(pclC->nGetNbOption(), &clErreur) == nullptr &&
            clErreur.nGetUserErrorCode() == 1004);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  CGestPOOExec clGest{nullptr};
  {
    CDynamicLinker clLinker;
    CElementExecution clElement(&clLinker);
    CEnumerationExec* e = test::pclDeclare(clGest, new CEnumerationExec(L"E", clElement));
    e->DeclareMembre(Valeur(L"A", STRef{0, 0}));
    CCombinaisonExec* s = test::pclDeclare(clGest, new CCombinaisonExec(L"S", clElement));
    s->DeclareMembre(Option(L"X", STRef{0, 0}));
    if (nTaille != 0) clLinker.clGetBuffer().Set(pData, static_cast<unsigned long>(nTaille));

    CXError clErreur(&gstMyModuleInfo0);
    const bool bLu = clLinker.Deserialise(&clGest, &clErreur);
    Verifie(clLinker.bLu() && clLinker.pclGetGestPOO() == &clGest);
    const int nLinks = clLinker.nGetNbLink();
    if (!bLu) {
      Verifie(nLinks == 0 && bAMessage(clErreur, 28003));
    } else {
      Verifie(static_cast<size_t>(nLinks) * 4 <= nTaille);
      for (int i = 0; i < nLinks; ++i) {
        CLinkBase* p = clLinker.__pclGetLink(i, nullptr);
        if (p != nullptr) Verifie(p->nGetPosition() <= nTaille);
      }
    }
    Verifie(clLinker.Deserialise(&clGest, nullptr) && clLinker.nGetNbLink() == nLinks);
    for (int i = 0; i < nLinks; ++i) VerifieLien(clLinker, i);
    s->vTermine();
  }
  return 0;
}
