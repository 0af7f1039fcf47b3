/*
 * Keeps sets of options as reference-counted objects and changes them through handles that copy a
 * shared value first. Insertions end in __Insere, which takes a reference on the option's
 * combination type; removals and the destructor give it back. Searches are binary, so an insertion
 * must respect the address order. The object's own methods do not test whether it is shared: that
 * is the handle's work, done before it changes a value. Handles pass references on with pclDonne
 * and Prend, which leave the count of the moved value as it is.
 */
#include "vm/types/CObjetCombinaison.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "util/any/CAny.h"
#include "util/any/CAnyOperateurs.h"
#include "util/strings/CXYString.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CManagerTypeExterne.h"
#include "vm/types/CCombinaisonExec.h"

namespace vj {

namespace {

constexpr u16 kTYPE_TEXTE = 16;

// The count taken is that of the combination type, not of the option, so holding three options of
// one type takes three references on it.
void PrendReference(COptionCombinaisonExec* p) { p->clGetCombinaison().vAddRef(); }
void RendReference(COptionCombinaisonExec* p) { p->clGetCombinaison().vRelease(); }

}  // namespace

// ---- The value object --------------------------------------------------------------

CObjetCombinaison::CObjetCombinaison(COptionCombinaisonExec* pclOption) {
  if (pclOption != nullptr) __Insere(pclOption, 0);
}

CObjetCombinaison::~CObjetCombinaison() {
  // Each option holds one reference on its type: a type goes with the last
  // of its options, never before one of them is released.
  for (int i = 0; i < m_tabOption.nGetNbElement(); ++i) RendReference(m_tabOption[i]);
}

// Relaxed order is enough to count up: the caller already has access to a live object, and nothing
// is read on the strength of the new count.
int CObjetCombinaison::vAddRef() { return m_nRef.fetch_add(1, std::memory_order_relaxed) + 1; }

int CObjetCombinaison::vRelease() {
  // The release half publishes this thread's writes and the acquire half lets the thread that
  // reaches 0 see those of the others before it deletes. The result is kept in n because the
  // object may be gone at the return.
  const i32 n = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (n == 0) delete this;
  return n;
}

int CObjetCombinaison::__nPosition(const COptionCombinaisonExec* pclOption) const noexcept {
  COptionCombinaisonExec* const* pDebut = m_tabOption.pGetData();
  COptionCombinaisonExec* const* pFin = pDebut + m_tabOption.nGetNbElement();
  // Without storage there is nothing to search, and 0 is also the place of a first insertion.
  // std::less gives a total order even on pointers to unrelated objects, which a plain < does not
  // guarantee.
  if (pDebut == nullptr) return 0;
  return static_cast<int>(std::lower_bound(pDebut, pFin, pclOption, std::less<const COptionCombinaisonExec*>()) -
                          pDebut);
}

// The caller supplies the position: i must keep the address order, and the option must not be held
// already.
void CObjetCombinaison::__Insere(COptionCombinaisonExec* pclOption, int i) {
  m_tabOption.xInsere(pclOption, i);
  PrendReference(pclOption);
}

bool CObjetCombinaison::bContient(const COptionCombinaisonExec* pclOption) const noexcept {
  // The position can be one past the end, or that of a different option, so both tests are needed.
  const int i = __nPosition(pclOption);
  return i < m_tabOption.nGetNbElement() && m_tabOption[i] == pclOption;
}

// Walks the options instead of using __nPosition, since with a type the exclusions must be tested
// against those held. Adding 0x20 to {0x10, 0x30} checks 0x10, stops at i = 1, checks 0x30, then
// inserts at 1. A null option is accepted and adds nothing.
bool CObjetCombinaison::bAjouteOption(COptionCombinaisonExec* pclOption, const CCombinaisonExecCommun* pclType,
                                      CXError* pclErreur) {
  if (pclOption == nullptr) return true;
  const std::less<const COptionCombinaisonExec*> avant;
  const int n = m_tabOption.nGetNbElement();
  int i = 0;
  for (; i < n && avant(m_tabOption[i], pclOption); ++i) {
    if (pclType != nullptr && pclType->bExclusif(pclOption, m_tabOption[i], pclErreur)) return false;
  }
  // Already held: no second reference is taken, and the options after it are not checked.
  if (i < n && m_tabOption[i] == pclOption) return true;
  for (int j = i; pclType != nullptr && j < n; ++j) {
    if (pclType->bExclusif(pclOption, m_tabOption[j], pclErreur)) return false;
  }
  __Insere(pclOption, i);
  return true;
}

bool CObjetCombinaison::bAjouteOption(const CObjetCombinaison& autre, const CCombinaisonExecCommun* pclType,
                                      CXError* pclErreur) {
  if (&autre == this) return true;
  for (int i = 0; i < autre.nGetNbOption(); ++i) {
    // Options accepted before a refusal stay in this value.
    if (!bAjouteOption(autre.m_tabOption[i], pclType, pclErreur)) return false;
  }
  return true;
}

void CObjetCombinaison::SupprimeOption(int i) {
  // Read before the removal, which shifts the later options into its place. The reference is given
  // back last, as that may end the type the option belongs to.
  COptionCombinaisonExec* p = m_tabOption[i];
  m_tabOption.Supprime(i, 1);
  RendReference(p);
}

void CObjetCombinaison::SupprimeOption(const CObjetCombinaison& autre) {
  // The loop below would skip options while its own list shrinks: from {A, B, C} it would remove
  // A, then C, and leave B. Removing from the end also shifts nothing.
  if (&autre == this) {
    while (nGetNbOption() > 0) SupprimeOption(nGetNbOption() - 1);
    return;
  }
  for (int i = 0; i < autre.nGetNbOption(); ++i) {
    const int j = __nPosition(autre.m_tabOption[i]);
    if (j < nGetNbOption() && m_tabOption[j] == autre.m_tabOption[i]) SupprimeOption(j);
  }
}

bool CObjetCombinaison::bOptionActive(const CObjetCombinaison& autre) const {
  for (int i = 0; i < autre.nGetNbOption(); ++i) {
    if (!bContient(autre.m_tabOption[i])) return false;
  }
  return true;
}

void CObjetCombinaison::CopieDirecte(const CObjetCombinaison& source, int nSaute) {
  m_tabOption.xAgranditMemoire(source.nGetNbOption());
  for (int i = 0; i < source.nGetNbOption(); ++i) {
    // Appends without searching, which is why the source's order must follow on from what is held.
    if (i != nSaute) __Insere(source.m_tabOption[i], m_tabOption.nGetNbElement());
  }
}

CObjetCombinaison* CObjetCombinaison::s_pclLitMemoire(const unsigned char* pby) noexcept {
  CObjetCombinaison* p;
  std::memcpy(&p, pby, sizeof p);
  return p;
}

void CObjetCombinaison::s_EcritMemoire(unsigned char* pby, const CObjetCombinaison* pcl) noexcept {
  std::memcpy(pby, &pcl, sizeof pcl);
}

CObjetCombinaison* CObjetCombinaison::s_pclDepuisAny(const CAny& clValeur) noexcept {
  if (clValeur.nGetTypeCode() != kTYPE) return nullptr;
  // The dynamic value stores the address of the IObjetMachine face, which can differ from that of
  // the object because IObjetBase is the first base. It is read as that type, and the cast then
  // adjusts it.
  IObjetMachine* pi;
  std::memcpy(&pi, clValeur.pGetValeur(), sizeof pi);
  return static_cast<CObjetCombinaison*>(pi);
}

void CObjetCombinaison::s_SetAny(CAny& clValeur, CObjetCombinaison* pcl) {
  clValeur.__SetType(0);
  clValeur.__SetType(kTYPE);
  // Stores the same face that s_pclDepuisAny reads back: the two must change together.
  clValeur.pclGetKind()->SetValue(static_cast<IObjetMachine*>(pcl));
  clValeur.SetFlags(0);
}

// ---- The handle --------------------------------------------------------------------

CManipuleCombinaison::CManipuleCombinaison(const CManipuleCombinaison& autre) noexcept : m_pcl(autre.m_pcl) {
  if (m_pcl != nullptr) m_pcl->vAddRef();
}

CManipuleCombinaison& CManipuleCombinaison::operator=(const CManipuleCombinaison& autre) noexcept {
  // The reference is taken before Prend releases the old value. On self-assignment with a count of
  // 1, the reverse order would delete the value being assigned.
  if (autre.m_pcl != nullptr) autre.m_pcl->vAddRef();
  Prend(autre.m_pcl);
  return *this;
}

CManipuleCombinaison& CManipuleCombinaison::operator=(CManipuleCombinaison&& autre) noexcept {
  if (this != &autre) Prend(autre.pclDonne());
  return *this;
}

// The pointer given must come with a reference for this handle to own. The member is replaced
// before the release, so the handle no longer points to the old value if that release deletes it.
void CManipuleCombinaison::Prend(CObjetCombinaison* pcl) noexcept {
  CObjetCombinaison* pAncien = m_pcl;
  m_pcl = pcl;
  if (pAncien != nullptr) pAncien->vRelease();
}

bool CManipuleCombinaison::bVide() const noexcept { return m_pcl == nullptr || m_pcl->nGetNbOption() == 0; }

// The copy starts with a count of 1 and the shared value loses this handle's reference, its other
// holders keeping it unchanged. A null handle stays null, so callers must rule that out before
// using m_pcl.
void CManipuleCombinaison::__PrepareModification() {
  if (m_pcl == nullptr || !m_pcl->bPartage()) return;
  auto* pcl = new CObjetCombinaison();
  pcl->CopieDirecte(*m_pcl, -1);
  Prend(pcl);
}

bool CManipuleCombinaison::bOptionActive(const CManipuleCombinaison& autre) const {
  if (bVide() || autre.bVide()) return false;
  return m_pcl->bOptionActive(*autre.m_pcl);
}

// Pairs each option of a with an option of b not yet taken. Two options match if they are the same
// pointer, share a non-null member, or belong to different types that an exact operation maps onto
// each other.
bool CManipuleCombinaison::s_bEgalite(const CManipuleCombinaison& a, const CManipuleCombinaison& b) {
  if (a.bVide()) return b.bVide();
  if (b.bVide()) return false;
  const CObjetCombinaison& clA = *a.m_pcl;
  const CObjetCombinaison& clB = *b.m_pcl;
  const int n = clA.nGetNbOption();
  if (clB.nGetNbOption() != n) return false;
  // Marks the options of b already paired. Without it, two options of a sharing one member could
  // both match the same option of b, leaving another of b unmatched and unnoticed.
  std::vector<bool> tabApparie(static_cast<std::size_t>(n), false);
  CDerniereOperation clOperation;
  for (int i = 0; i < n; ++i) {
    COptionCombinaisonExec* pa = clA.pclGetOption(i);
    bool bTrouve = false;
    for (int j = 0; j < n && !bTrouve; ++j) {
      if (tabApparie[static_cast<std::size_t>(j)]) continue;
      COptionCombinaisonExec* pb = clB.pclGetOption(j);
      if (pa == pb || (pa->pclGetMembre() != nullptr && pa->pclGetMembre() == pb->pclGetMembre())) {
        bTrouve = true;
      } else if (&pa->clGetCombinaison() != &pb->clGetCombinaison()) {
        const int e = clOperation.eGetOperation(pa->clGetCombinaison(), pb->clGetCombinaison(), 0, nullptr);
        const CTypeOperation& op = clOperation.clGetOperation();
        // Both directions must agree: pa leads to pb and pb leads back to pa.
        bTrouve = e == CManagerTypeExterne::kOPERATION_EXACTE && op.pclVersB(pa->nGetIndice()) == pb &&
                  op.pclVersA(pb->nGetIndice()) == pa;
      }
      if (bTrouve) tabApparie[static_cast<std::size_t>(j)] = true;
    }
    if (!bTrouve) return false;
  }
  return true;
}

// Chooses where the union is built so as to avoid a copy. An empty handle shares the source's
// value, without an exclusion check; a private value is changed in place; otherwise a private
// source is used, and failing that a new copy. With counts 2 here and 1 in the source, the
// source's object receives these options and moves here.
bool CManipuleCombinaison::bAjoute(CManipuleCombinaison& source, const CCombinaisonExecCommun* pclType,
                                   CXError* pclErreur) {
  if (source.bVide()) return true;
  if (bVide()) {
    *this = source;
    return true;
  }
  if (!m_pcl->bPartage()) return m_pcl->bAjouteOption(*source.m_pcl, pclType, pclErreur);
  if (!source.m_pcl->bPartage()) {
    // The private source takes this value's options, then replaces it.
    const bool b = source.m_pcl->bAjouteOption(*m_pcl, pclType, pclErreur);
    Prend(source.pclDonne());
    return b;
  }
  // Both values are shared, so neither may be changed: the union is built in a third object.
  CManipuleCombinaison clNouveau(new CObjetCombinaison());
  clNouveau.m_pcl->CopieDirecte(*m_pcl, -1);
  const bool b = clNouveau.m_pcl->bAjouteOption(*source.m_pcl, pclType, pclErreur);
  Prend(clNouveau.pclDonne());
  return b;
}

void CManipuleCombinaison::Supprime(const CManipuleCombinaison& source) {
  if (bVide() || source.bVide()) return;
  // Holding the source's value keeps it alive should it be this one.
  const CManipuleCombinaison clSource(source);
  // The handle held above also raises the count. If the source has this same value, it is
  // therefore shared at this point, and the removal works on a copy while reading the original.
  __PrepareModification();
  m_pcl->SupprimeOption(*clSource.m_pcl);
}

void CManipuleCombinaison::SupprimeOption_(int i) {
  // The copy keeps the order of the options, so i still designates the same one afterwards.
  __PrepareModification();
  m_pcl->SupprimeOption(i);
}

void CManipuleCombinaison::SetCombinaison(COptionCombinaisonExec* const* tabOptions, int n) {
  if (n <= 0) {
    Vide();
    return;
  }
  // Built aside, so the old value and its references last until the new one is complete, even if
  // the table lists options of that old value. Null entries and duplicates are dropped, so fewer
  // than n options may result.
  CManipuleCombinaison clNouveau(new CObjetCombinaison());
  for (int i = 0; i < n; ++i) clNouveau.m_pcl->bAjouteOption(tabOptions[i], nullptr, nullptr);
  Prend(clNouveau.pclDonne());
}

void CManipuleCombinaison::GetValeurAssociee(CSLevel* pclNiveau) const {
  CAny clSomme;
  bool bPremier = true;
  for (int i = 0; m_pcl != nullptr && i < m_pcl->nGetNbOption(); ++i) {
    const COptionCombinaisonUnique* pclMembre = m_pcl->pclGetOption(i)->pclGetMembre();
    if (pclMembre == nullptr || pclMembre->clGetValeur().nGetTypeCode() == 0) continue;
    // The first value is copied, which gives the sum its type, and the later ones are added to it.
    // Values 1, none and 4 start at 1 and end at 5.
    if (bPremier) {
      clSomme = pclMembre->clGetValeur();
      bPremier = false;
    } else {
      nAjoute(clSomme, pclMembre->clGetValeur(), &clSomme, 0);
    }
  }
  if (bPremier) {
    const CXYString<wchar_t> clVide;
    clSomme.__SetType(kTYPE_TEXTE);
    clSomme.pclGetKind()->SetValue(&clVide);
    clSomme.SetFlags(0);
  }
  pclNiveau->bConvertTypeANY(&clSomme, nullptr);
}

}  // namespace vj
