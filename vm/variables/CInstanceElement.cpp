/*
 * Gives a running element its log number, finds the machine that runs its code in a given thread,
 * and builds the names shown in messages. Searches and changes of the lists here hold the
 * machine-list section, and the destructor leaves it while it calls a delegate. The base class
 * answers names with empty text and numbers with 0; the named and interface classes override part
 * of these, and the names they cache are built on the first request and then returned unchanged.
 */
#include "vm/variables/CInstanceElement.h"

#include "vm/code/CDelegue.h"

#include <cwchar>

#include "include/IObjetAPCode.h"
#include "vm/Source/CVM.h"
#include "vm/context/CContexteExecution.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"

namespace vj {

// Starting at 1 leaves 0 free for vdwGetLogIDParent to mean that there is no parent.
std::atomic<u32> CInstanceElement::ms_nNextLogID{1};

// fetch_add returns the value before the increment, so the first element gets 1 and the next 2.
// Relaxed order is enough because the number only has to be unique and orders no other data.
CInstanceElement::CInstanceElement(CVM* pclVM, EType eType)
    : m_nLogID(ms_nNextLogID.fetch_add(1, std::memory_order_relaxed)), m_pclVM(pclVM), m_eType(eType) {}

void CInstanceElement::OublieCodeDesDelegues() {
  const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
  for (CListeDelegue* p = m_clListeDelegue.pPremier(); p != nullptr; p = m_clListeDelegue.pSuivant(p)) {
    CDelegue::s_pclDepuisListe(p)->SetInfo(nullptr);
  }
}

// Each pass takes the current head instead of stepping along the list, because the call below may
// unlink delegates and make a saved position stale.
CInstanceElement::~CInstanceElement() {
  for (;;) {
    CDelegue* pclDelegue;
    {
      const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
      CListeDelegue* p = m_clListeDelegue.pPremier();
      if (p == nullptr) break;
      pclDelegue = CDelegue::s_pclDepuisListe(p);
      // This reference keeps the delegate alive once the section is left; the Release at the end
      // of the pass balances it.
      pclDelegue->AddRef();
    }
    pclDelegue->vSignaleLiberationElement(m_pclVM);
    // A delegate that is still linked here would be told again: unlink it.
    {
      const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
      // The owner is tested again because the section was free during the call: a delegate now
      // linked to another element must keep that link.
      if (pclDelegue->pclGetElement() == this) static_cast<CListeDelegue*>(pclDelegue)->Detache();
    }
    pclDelegue->Release();
  }
  m_clListeVM.Detache();
  m_clListeObjetAttache.Detache();
}

CInstanceElement::EVMThread CInstanceElement::eGetVMThread(CVM*& pclVM, CThread* pclThread) {
  pclVM = nullptr;
  if (pclThread == nullptr) pclThread = CThread::s_pclGetThreadCourant();
  if (pclThread == nullptr) return VMT_SANS_THREAD;
  // The creating machine is tested first, so its own thread gets an answer without entering the
  // section.
  if (m_pclVM != nullptr && m_pclVM->pclGetThread() == pclThread) {
    pclVM = m_pclVM;
  } else {
    const CSectionSiMT clSection(CMainVM::ms_stSectionCritiqueListeVM);
    for (CListeVMElement* p = m_clListeVM.pPremier(); p != nullptr; p = m_clListeVM.pSuivant(p)) {
      CVM* pclElement = static_cast<CVM*>(p);
      if (pclElement->pclGetThread() == pclThread) {
        pclVM = pclElement;
        break;
      }
    }
  }
  if (pclVM == nullptr) return VMT_AUCUNE;
  // A machine that has ended is still handed back in pclVM, so callers must test the answer and
  // not just the pointer.
  return pclVM->bVivante() ? VMT_TROUVEE : VMT_DETRUITE;
}

// ---- What the plain form answers -----------------------------------------------------------------

const wchar_t* CInstanceElement::vpszGetNomCourtElement() { return L""; }
const wchar_t* CInstanceElement::vpszGetNomCompletElement() { return L""; }
const wchar_t* CInstanceElement::vpszGetNomContexteEtParent() { return L""; }
void CInstanceElement::vGetNomCompletElement(CTString* pclNom) {
  if (pclNom != nullptr) pclNom->Vide();
}
u32 CInstanceElement::vdwGetTypeParentProjet() { return 0; }
bool CInstanceElement::vbEstChamp() { return false; }
bool CInstanceElement::vbDecritLog() { return false; }
void CInstanceElement::vDecritLog() {}
int CInstanceElement::vnGetRaisonLog() { return 0; }
int CInstanceElement::vnGetMessageLog() { return 0; }
u32 CInstanceElement::vdwGetLogIDParent() { return 0; }
int CInstanceElement::vnGetLogInit() { return 0; }
int CInstanceElement::vnGetLogDesc() { return 0; }

// ---- Named elements ---------------------------------------------------------------------------------

CInstanceElementNom::CInstanceElementNom(CVM* pclVM, EType eType) : CInstanceElement(pclVM, eType) {}

// With context "CTX" and element "WIN.BTN" the result is "CTX:WIN"; without a context it is
// ":WIN". The colon is added in every case, so a built name is never empty and the empty test
// reliably means not built yet.
const wchar_t* CInstanceElementNom::vpszGetNomContexteEtParent() {
  if (m_clNomContexteEtParent.bEstVide()) {
    CContexteExecution* pclContexte = pclGetVM() != nullptr ? pclGetVM()->pclGetContexteExecution() : nullptr;
    CTString clNom;
    if (pclContexte != nullptr) clNom.Set(pclContexte->vpszGetNomLogiqueComplet());
    clNom.Add(L':');
    CTString clElement;
    vGetNomCompletElement(&clElement);
    const wchar_t* psz = clElement.pszGet();
    const wchar_t* pszPoint = std::wcschr(psz, L'.');
    // The length passed is the dot's offset, 3 for "WIN.BTN", or the whole length when there is no
    // dot.
    clNom.Add(psz, pszPoint != nullptr ? static_cast<int>(pszPoint - psz) : static_cast<int>(std::wcslen(psz)));
    m_clNomContexteEtParent.Set(clNom.pszGet());
  }
  return m_clNomContexteEtParent.pszGet();
}

// ---- Interface elements -------------------------------------------------------------------------------

CInstanceElementIHM::CInstanceElementIHM(u32 dwTypeProjet, CVM* pclVM, CInstanceElement* pclParent)
    : CInstanceElementNom(pclVM, TYPE_IHM), m_pclParent(pclParent), m_dwTypeProjet(dwTypeProjet) {}

const wchar_t* CInstanceElementIHM::vpszGetNomCourtElement() {
  IObjetAPCode* pi = pclGetVM() != nullptr ? pclGetVM()->piGetObjetElement() : nullptr;
  const wchar_t* psz = pi != nullptr ? pi->vpszGetNom() : nullptr;
  return psz != nullptr ? psz : L"";
}

const wchar_t* CInstanceElementIHM::vpszGetNomCompletElement() {
  // Without an interface object the cache stays empty, so the next call tries again.
  if (m_clNomComplet.bEstVide()) {
    IObjetAPCode* pi = pclGetVM() != nullptr ? pclGetVM()->piGetObjetElement() : nullptr;
    if (pi != nullptr) CVM::s_CreeNomParent(&m_clNomComplet, pi, 2);
  }
  return m_clNomComplet.pszGet();
}

void CInstanceElementIHM::vGetNomCompletElement(CTString* pclNom) {
  if (pclNom == nullptr) return;
  IObjetAPCode* pi = pclGetVM() != nullptr ? pclGetVM()->piGetObjetElement() : nullptr;
  if (pi == nullptr) {
    pclNom->Vide();
    return;
  }
  CVM::s_CreeNomParent(pclNom, pi, 0);
}

}  // namespace vj
