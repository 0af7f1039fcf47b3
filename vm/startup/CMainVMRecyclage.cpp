// The main machine's process-wide recycling: one recycling block per thread
// that runs language code (STRecycleur, CRecyclageThread.h), found through
// one thread key; the list of every block, guarded by the recycler lock;
// and the pooled classes registered in slot order (PoolsRecyclage.h).
#include <pthread.h>

#include <algorithm>

#include "vm/Source/CSubInt.h"
#include "vm/Source/CSubString.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CKLListe.h"
#include "vm/arrays/CObjetElementAssociatif.h"
#include "vm/arrays/CObjetElementTableau.h"
#include "vm/arrays/CPourToutTableau.h"
#include "vm/arrays/CPourToutTableauAssociatif.h"
#include "vm/code/CCodeExec.h"
#include "vm/components/CObjetAccesseurDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CElementQB.h"
#include "vm/objects/CAccesEtat.h"
#include "vm/objects/CAccesFenetre.h"
#include "vm/objects/CConteneurElementKL.h"
#include "vm/objects/CElementGRF.h"
#include "vm/objects/CFiltreOption.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CRubrique.h"
#include "vm/startup/CMainVM.h"
#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/PoolsRecyclage.h"
#include "vm/variables/CObjetProprieteStandardInstance.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

// The pooled classes in slot order: each slot's registration with the
// thread key and its emptying.
struct STPoolClasse {
  int nPool;
  void (*pfnInit)(unsigned int, unsigned int, int);
  void (*pfnTerm)(signed char);
};
template <class T>
constexpr STPoolClasse Pool() {
  return {T::kPOOL, &T::InitRecyclage, &T::TermRecyclage};
}
const STPoolClasse gtabPool[] = {
    Pool<CCodeExec>(),
    Pool<CVariable>(),
    Pool<CVariableSpecial>(),
    Pool<CVariableSpecialConst>(),
    Pool<CVariableComposante>(),
    Pool<CPourToutTableau>(),
    Pool<CPourToutTableauFixe>(),
    Pool<CPourToutTableauAssociatif>(),
    Pool<CPourToutListe>(),
    Pool<CPourToutFilePile>(),
    Pool<CObjetProprieteStandardInstance>(),
    Pool<CSubString>(),
    Pool<CSubInt>(),
    {recyclage::POOL_FILTRE_OPTION, &CFiltreOption::InitRecyclage, &CFiltreOption::TermRecyclage},
    Pool<CRubrique>(),
    Pool<CRubriqueSDD>(),
    Pool<CRubriqueProcedure>(),
    Pool<CElementQB>(),
    Pool<CMaSourceQB>(),
    Pool<CParametreRequete>(),
    Pool<CElementGRF>(),
    Pool<CValeurAny>(),
    Pool<CObjetElementAssociatif>(),
    Pool<CObjetElementTableau>(),
    Pool<CParametreAny>(),
    {recyclage::POOL_CONTENEUR_ELEMENT_KL, &CConteneurElementKL::InitRecyclage, &CConteneurElementKL::TermRecyclage},
    Pool<CObjetDINO>(),
    Pool<CObjetDINOValeur>(),
    Pool<CObjetAccesseurDINO>(),
    Pool<CObjetElementDictionnaireL>(),
    Pool<CObjetElementDictionnaireLE>(),
    Pool<CAccesCommunEtat>(),
    Pool<CAccesCommunFenetre>(),
    Pool<CAccesFenetre>(),
    Pool<COngletPourCompat55>(),
};

// A thread that ends without s_TermThread: its block goes with it, except
// the first block while it serves the process (freed with the process's
// recycling).
void FinThreadRecycleur(void* p) {
  auto* pst = static_cast<STRecycleur*>(p);
  if (pst == nullptr || pst == gpstTabRecycleur) return;
  CMainVM::__s_SupprimeRecycleur(pst);
}

}  // namespace

u32 CMainVM::s_dwRecyclageInitProcess() {
  u32 nCle = ms_dwIndexTlsTabRecycleur.load(std::memory_order_acquire);
  if (nCle == kCLE_RECYCLEUR_AUCUNE) {
    // The key is made once: a thread that starts meanwhile waits for it
    // here and finds it made.
    std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritiqueRecycleur);
    nCle = ms_dwIndexTlsTabRecycleur.load(std::memory_order_acquire);
    if (nCle == kCLE_RECYCLEUR_AUCUNE) {
      if (ms_pclTabRecycleur == nullptr) ms_pclTabRecycleur = new std::vector<STRecycleur*>();
      pthread_key_t clCle;
      if (pthread_key_create(&clCle, &FinThreadRecycleur) != 0) return kCLE_RECYCLEUR_AUCUNE;
      nCle = static_cast<u32>(clCle);
      CRecyclageThread::s_SetCle(nCle);
      ms_dwIndexTlsTabRecycleur.store(nCle, std::memory_order_release);
    }
  }
  // The calling thread's own block, when it has none yet.
  if (CRecyclageThread::s_pstGetRecycleurThread() == nullptr && !s_bRecyclageInitThread()) return kCLE_RECYCLEUR_AUCUNE;
  return nCle;
}

bool CMainVM::s_bRecyclageInitThread() {
  if (ms_dwIndexTlsTabRecycleur == kCLE_RECYCLEUR_AUCUNE) return false;
  STRecycleur* pst = __s_pclCreeRecycleur();
  if (!CRecyclageThread::s_bSetRecycleurThread(pst)) {
    __s_SupprimeRecycleur(pst);
    return false;
  }
  return true;
}

STRecycleur* CMainVM::__s_pclCreeRecycleur() {
  auto* pst = new STRecycleur();
  CRecyclageThread::s_AppliqueMaximum(pst);
  std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritiqueRecycleur);
  if (ms_pclTabRecycleur == nullptr) ms_pclTabRecycleur = new std::vector<STRecycleur*>();
  ms_pclTabRecycleur->push_back(pst);
  if (gpstTabRecycleur == nullptr) gpstTabRecycleur = pst;
  return pst;
}

void CMainVM::__s_SupprimeRecycleur(STRecycleur* pst) {
  if (pst == nullptr) return;
  std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritiqueRecycleur);
  if (ms_pclTabRecycleur == nullptr) return;
  auto it = std::find(ms_pclTabRecycleur->begin(), ms_pclTabRecycleur->end(), pst);
  if (it == ms_pclTabRecycleur->end()) return;  // not ours: left alone
  ms_pclTabRecycleur->erase(it);
  if (gpstTabRecycleur == pst) gpstTabRecycleur = nullptr;
  CRecyclageThread::s_VideRecycleur(pst);
  delete pst;
}

void CMainVM::__s_SupprimeToutRecycleur() {
  std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritiqueRecycleur);
  if (ms_pclTabRecycleur == nullptr) return;
  for (STRecycleur* pst : *ms_pclTabRecycleur) {
    CRecyclageThread::s_VideRecycleur(pst);
    delete pst;
  }
  ms_pclTabRecycleur->clear();
  gpstTabRecycleur = nullptr;
}

void CMainVM::s_RecyclageTermThread() {
  STRecycleur* pst = CRecyclageThread::s_pstGetRecycleurThread();
  if (pst == nullptr) return;
  CRecyclageThread::s_bSetRecycleurThread(nullptr);
  __s_SupprimeRecycleur(pst);
}

void CMainVM::s_RecyclageTermProcess() {
  if (ms_dwIndexTlsTabRecycleur != kCLE_RECYCLEUR_AUCUNE) {
    // The calling thread's entry first: a key deleted keeps no value.
    CRecyclageThread::s_bSetRecycleurThread(nullptr);
    pthread_key_delete(static_cast<pthread_key_t>(ms_dwIndexTlsTabRecycleur.load()));
  }
  __s_SupprimeToutRecycleur();
  {
    std::lock_guard<std::recursive_mutex> verrou(ms_stSectionCritiqueRecycleur);
    delete ms_pclTabRecycleur;
    ms_pclTabRecycleur = nullptr;
  }
  ms_dwIndexTlsTabRecycleur = kCLE_RECYCLEUR_AUCUNE;
  CRecyclageThread::s_SetCle(kCLE_RECYCLEUR_AUCUNE);
}

void CMainVM::s_InitRecyclagePools() {
  // Every slot keeps the same limit, also those without a class here.
  for (int i = 0; i < recyclage::NB_POOLS; ++i) {
    CRecyclageThread::s_SetMaximum(static_cast<unsigned int>(i), recyclage::kMAX_PAR_THREAD);
  }
  for (const STPoolClasse& st : gtabPool) {
    st.pfnInit(static_cast<unsigned int>(st.nPool), ms_dwIndexTlsTabRecycleur.load(), recyclage::kMAX_PAR_THREAD);
  }
  // The calling thread's own block takes the limits too (while one thread
  // runs the classes reach the first block only).
  if (STRecycleur* pst = CRecyclageThread::s_pstGetRecycleurThread()) CRecyclageThread::s_AppliqueMaximum(pst);
}

void CMainVM::s_TermRecyclagePools() {
  for (const STPoolClasse& st : gtabPool) st.pfnTerm(0);
}

void CMainVM::s_InitThread() {
  if (ms_dwIndexTlsTabRecycleur == kCLE_RECYCLEUR_AUCUNE) {
    // A thread of a process whose library start did not prepare the
    // recycling (a host of the machine's pieces): prepared now.
    if (s_dwRecyclageInitProcess() == kCLE_RECYCLEUR_AUCUNE) return;
  } else {
    if (CRecyclageThread::s_pstGetRecycleurThread() != nullptr) return;
    if (!s_bRecyclageInitThread()) return;
  }
  s_InitRecyclagePools();
}

void CMainVM::s_TermThread() {
  if (CRecyclageThread::s_pstGetRecycleurThread() == nullptr) return;
  s_TermRecyclagePools();
  s_RecyclageTermThread();
}

}  // namespace vj
