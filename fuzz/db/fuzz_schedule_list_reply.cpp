// A server's reply to a schedule list, read as the context reads it into
// an array of the kind's language objects made by the real machine. The
// first byte chooses the kind (tasks, scheduled backups, scheduled
// optimisations, view schedules) and the peer (with or without UTF-8 texts,
// universal time and task states); the rest is the reply's body (a u32
// count of parts, each a u32 length and its bytes, one object a part after
// its kind byte). Properties: a refused reply raises the damaged-reply error
// and leaves no array behind; an accepted one gives one element a part (none
// for a single empty part), each an object of the kind's class.
#include <cstddef>
#include <cstdint>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CMatViewPlanificationDINO.h"
#include "db/clientserver/COptimisationPlanifiee.h"
#include "db/context/CContext.h"
#include "db/context/TableauxObjetsKL.h"
#include "db/module/CXErrorModule7.h"
#include "fuzz/FuzzVerifie.h"
#include "include/IKLTableau.h"
#include "include/IObjetComposante.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeValeursMachine.h"
#include "util/buffers/CVJBuffer.h"
#include "util/module/ModuleExports.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/objects/CServicesValeurVM.h"

using namespace vj;
using fuzz::Verifie;

namespace {

// The machine, with the engine's classes declared, for every run.
struct STMachineListes {
  test::CInstalleServicesValeur clServices{&gclServicesValeurVM};
  CGestComposanteExecution clComposantes;
  test::CEnvironnementVM clEnv;
  test::CVMTenue clVM{clEnv.pclCreeProjet()};
  STMachineListes() { Verifie(clComposantes.bChargeComposante(7, &exports::InfoComposante, false)); }
};

STMachineListes& stMachine() {
  static STMachineListes* s_pst = new STMachineListes();
  return *s_pst;
}

template <class T>
bool bElementsDe(IKLTableau* pi) {
  for (int i = 0; i < pi->vnGetNbElement(); ++i) {
    IObjetComposante* piObjet = nullptr;
    _CXErrorModule7 clErreur;
    if (!pi->vbLitObjetComposante(i, piObjet, &clErreur) || dynamic_cast<T*>(piObjet) == nullptr) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  if (n < 1) return 0;
  fuzz::InstalleAllocateurChaines();
  STMachineListes& st = stMachine();
  IVM* piVM = st.clVM.pcl();
  const int nGenre = pData[0] & 3;
  const test::FakeFoncSupported clAncien{106, 116, 122};
  const test::FakeFoncSupported clRecent;
  const IFoncSupported* piPeer = (pData[0] & 4) != 0 ? static_cast<const IFoncSupported*>(&clRecent) : &clAncien;
  CVJBuffer clReponse;
  if (n > 1) clReponse.Set(pData + 1, static_cast<unsigned long>(n - 1));
  IKLTableau* pi = nullptr;
  try {
    pi = CContext::s_xpiTableauPlanifications(piVM, nGenre, clReponse, piPeer);
  } catch (const CXError& e) {
    Verifie(e.nGetUserErrorCode() == kQB_ERREUR_GPF);
    return 0;
  }
  Verifie(pi != nullptr);
  u32 nParties = tabobjets::nNombreParties(clReponse);
  CVJBuffer clPartie;
  if (nParties == 1 && CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie) &&
      clPartie.dwGetSize() == 0)
    nParties = 0;
  Verifie(static_cast<u32>(pi->vnGetNbElement()) == nParties);
  switch (nGenre) {
    case CContext::kPLANIFICATION_TACHE: Verifie(bElementsDe<CKLTask>(pi)); break;
    case CContext::kPLANIFICATION_SAUVEGARDE: Verifie(bElementsDe<CBackupDesc>(pi)); break;
    case CContext::kPLANIFICATION_OPTIMISATION: Verifie(bElementsDe<COptimisationPlanifiee>(pi)); break;
    default: Verifie(bElementsDe<CMatViewPlanificationDINO>(pi)); break;
  }
  pi->vRelease(piVM);
  return 0;
}
