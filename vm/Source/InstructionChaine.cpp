// Instruction handlers of string constants, sub-strings and the string
// operator instruction.
#include <cstring>
#include <cwchar>

#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CSubString.h"
#include "vm/Source/ContientSuite.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/TabInst.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
// The slot given a share of the string block p (the caller moves the top).
void DonneBloc(CSLevel* pcl, void* p, u16 wType) {
  strblock::Partage(p);
  pcl->SetTypeSimple(wType, true);
  pcl->SetPointeur(p);
}

// A string constant's copy in the slot; false, the slot untouched, when the
// copy is refused.
// (The block made as the assignment of the text to an empty string makes
// it, without the string object: the text's length, a new block of the
// allocator, the characters and the terminator; the slot owns the block's
// one holder. An empty text is the null block.)
template <typename T>
bool bEcritTexte(CSLevel* pcl, const T* psz, u16 wType) {
  unsigned char* p = nullptr;
  if (psz != nullptr && psz[0] != 0) {
    const std::size_t n = std::char_traits<T>::length(psz);
    if (n > static_cast<std::size_t>(STRMEM_LONGUEUR_MAX)) [[unlikely]] return false;
    const std::size_t nOctets = n * sizeof(T);
    if (strblock::nAlloue(&p, nOctets, 0) != STRMEM_OK) [[unlikely]] return false;
    std::memcpy(p, psz, nOctets);
    strblock::Header(p)->nLength = static_cast<u32>(nOctets);
    std::memset(p + nOctets, 0, strblock::kTerminatorSize);
  }
  pcl->SetTypeSimple(wType, true);
  pcl->SetPointeur(p);
  return true;
}

// A constant whose copy was refused pushes nothing and is reported as an
// operation's refused memory is.
[[gnu::cold]] void SignaleTexteRefuse(CVM* pclVM) {
  pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
  pclVM->__bSignaleErreurNiveau3();
}

// A wide text followed by AddSTRAW (its entry its handler's, in one of the
// plain tables) onto a wide string below it: the text appended to that
// string at once, which is what the two give, without a block of its own
// for the text; the AddSTRAW is passed. True when done so (never with the
// stack at its limit, where the push is what reports it, nor when the
// append is refused: the string is then as it was, and the push and the
// addition do what they do).
// The same where the sum is then stored by StoVarLoc (its entry its
// handler's) into the local whose string the wide string below is, and the
// local and that slot alone hold its block, which has room for the text
// (s = s + "text"): the text appended in that block, as the addition and
// the store would leave the local; the slot given up and popped, the
// addition and the store passed. False, nothing done, otherwise.
bool bAjouteTexteDansLocale(CVM* pclVM, CCodeExec* pclFrame, CSLevel* pclG, const wchar_t* psz) {
  const u8* q = pclFrame->m_pbyCode + 1;  // after the addition
  if (q >= pclFrame->m_pbyFinCode || pclFrame->m_pbyFinCode - q < 3 ||
      pclVM->pGetTabInst()[*q].load(std::memory_order_relaxed) != &AppelleInstruction<&CVM::Inst_StoVarLoc>) {
    return false;
  }
  auto* pszG = static_cast<wchar_t*>(pclG->pGetPointeur());
  if (pszG == nullptr || !pclG->bProprietaire() || pclG->clGetType().dwGetExtra() != 0 ||
      strblock::Count(pszG).load(std::memory_order_acquire) != 2) {
    return false;
  }
  u16 nLocale;
  std::memcpy(&nLocale, q + 1, sizeof nLocale);
  CGeneriqueObjet* pclLocale = pclFrame->pclGetVariableDeclaree(nLocale);
  unsigned char* pby = pclLocale != nullptr ? pbyChaineLocaleDirecte(pclLocale) : nullptr;
  if (pby == nullptr || CMemoireKL::s_pLitPointeur(pby) != pszG) return false;
  STStrBlockHeader* h = strblock::Header(pszG);
  const u64 nG = h->nLength / sizeof(wchar_t);
  const u64 nD = std::wcslen(psz);
  if (nG + nD > static_cast<u64>(STRMEM_LONGUEUR_MAX) || (nG + nD) * sizeof(wchar_t) > h->nCapacity) return false;
  std::memcpy(pszG + nG, psz, nD * sizeof(wchar_t));
  h->dwFlags &= ~strblock::kFlagEndMarker;
  h->nLength = static_cast<u32>((nG + nD) * sizeof(wchar_t));
  std::memset(pszG + nG + nD, 0, strblock::kTerminatorSize);
  strblock::Libere(pszG);
  pclG->SetPointeur(nullptr);
  pclG->__Vide();
  pclVM->__DepileNiveauEnLigne(1);
  pclFrame->m_pbyCode += 4;
  return true;
}

bool bAjouteTexteSuivant(CVM* pclVM, const wchar_t* psz) {
  if (!bSuivanteEst<&CVM::Inst_AddSTRAW>(pclVM, 1)) return false;
  CCodeExec* pclFrame = pclVM->pclGetCodeExec();
  CSLevel* pclSommet = pclVM->pclGetSommetPile();
  if (pclSommet >= pclVM->pclGetLimiteEnVigueur() || pclSommet <= pclVM->pclGetBasePile()) return false;
  CSLevel* pclG = pclSommet - 1;
  if (pclG->wGetTypeMasque() != 16) return false;
  if (psz != nullptr && psz[0] != 0 && bAjouteTexteDansLocale(pclVM, pclFrame, pclG, psz)) return true;
  if (psz != nullptr && psz[0] != 0 &&
      nConcatOuInchangee(*reinterpret_cast<CXYString<wchar_t>*>(pclG->pbyGetValeur()), psz,
                         static_cast<int>(std::wcslen(psz))) != STRMEM_OK) [[unlikely]] {
    return false;
  }
  ++pclFrame->m_pbyCode;
  return true;
}
}  // namespace

bool instruction::bEcritTexteConstante(CSLevel* pcl, const void* pv, bool bLarge) {
  return bLarge ? bEcritTexte(pcl, static_cast<const wchar_t*>(pv), 16) : bEcritTexte(pcl, static_cast<const char*>(pv), 19);
}

void CVM::Inst_PushStrW() {
  const auto* psz = static_cast<const wchar_t*>(pLitTexteCellule(m_pclCodeExec, true));
  if (bAjouteTexteSuivant(this, psz)) return;
  if (!bEcritTexteConstante(m_pclSommetPile, psz, true)) [[unlikely]] return SignaleTexteRefuse(this);
  ++m_pclSommetPile;
}
void CVM::Inst_PushStrA() {
  const void* pv = pLitTexteCellule(m_pclCodeExec, false);
  if (!bEcritTexteConstante(m_pclSommetPile, pv, false)) [[unlikely]] return SignaleTexteRefuse(this);
  ++m_pclSommetPile;
}
void CVM::Inst_PushStrX() { Inst_PushStrA(); }

void CVM::Inst_C10_PushStr32() {
  // A 4-byte cell: only treatments whose cells are 4 bytes wide hold one.
  if (m_pclCodeExec->m_pclTraitement->nTailleCellule() != 4) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    __bSignaleErreurNiveau3();
    return;
  }
  Inst_C16_PushStr();
}

void CVM::Inst_C16_PushStr() {
  const auto* psz = static_cast<const wchar_t*>(pLitTexteCellule(m_pclCodeExec, true));
  CXYString<wchar_t> clW;
  CXYString<char> clA;
  if ((psz != nullptr && psz[0] != 0 && clW.nAffecteConversion(psz, -1) != STRMEM_OK) ||
      clA.nAffecteConversionExplicite(clW, 1252) != STRMEM_OK) [[unlikely]] {
    return SignaleTexteRefuse(this);
  }
  DonneBloc(m_pclSommetPile++, clA.pszGetBuffer(), 19);
}

bool CVM::__bLitPositions(u8 nGenre, int& p1, int& p2) {
  p1 = p2 = -1;
  auto bLit = [&](int& n) {
    CSLevel* pcl = m_pclSommetPile - 1;
    bool b = true;
    if (pcl->wGetTypeMasque() == 8) n = pcl->Lit<i32>();
    else b = pcl->ePrepareValeur(0, this, &m_clErreur) != 0 && pcl->bGetIntDirect(n, 2, &m_clErreur);
    bDepileNiveau(1);
    return b || __bErreurExecution(&m_clErreur);
  };
  // The start is on top; the count or the end of ON and FROMTO below it.
  if (nGenre >= 1 && nGenre <= 3) return bLit(p1);
  if (nGenre == 4 || nGenre == 5) return bLit(p1) && bLit(p2);
  return true;
}

namespace {
CGeneriqueObjet* pclObjetReference(CSLevel* pcl) { return static_cast<CGeneriqueObjet*>(pcl->pGetPointeur()); }
}  // namespace

void CVM::Inst_PushSubString() {
  const u8 nGenre = nLitOctet(m_pclCodeExec);
  int p1, p2;
  if (!__bLitPositions(nGenre, p1, p2)) return;
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetType() != CTypeCommun::kTYPE_OBJET) {
    if (!CSubString::s_bExtraitSousChaine(pcl, nGenre, p1, p2, this, &m_clErreur)) __bErreurExecution(&m_clErreur);
    return;
  }
  // A variable's part, read through a view of it.
  CGeneriqueObjet* pclObjet = pclObjetReference(pcl);
  auto* pclVue = new CSubString(pclObjet, nGenre, p1, p2);
  pcl->__Vide();
  const bool b = pclVue->vbEmpile(pcl, this, &m_clErreur, 0);
  pclVue->vRelease();
  pclObjet->vRelease();
  if (!b) {
    pcl->SetTypeSimple(0, false);
    __bSignaleErreurNiveau3();
  }
}

void CVM::Inst_FindSubString() {
  const u8 nGenre = nLitOctet(m_pclCodeExec);
  int p1, p2;
  if (!__bLitPositions(nGenre, p1, p2)) return;
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetType() != CTypeCommun::kTYPE_OBJET) {
    if (!CSubString::s_bExtraitSousChaine(pcl, nGenre, p1, p2, this, &m_clErreur)) __bErreurExecution(&m_clErreur);
    return;
  }
  // The slot now refers to the view, which holds the object.
  CGeneriqueObjet* pclObjet = pclObjetReference(pcl);
  auto* pclVue = new CSubString(pclObjet, nGenre, p1, p2);
  pclObjet->vRelease();
  pcl->SetPointeur(static_cast<CGeneriqueObjet*>(pclVue));
}

void CVM::Inst_StoSubString() {
  const u8 nGenre = nLitOctet(m_pclCodeExec);
  int p1, p2;
  if (!__bLitPositions(nGenre, p1, p2)) return;
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetType() != CTypeCommun::kTYPE_OBJET) {
    __RemplitErreurPasReference(pcl);
    __bSignaleErreurNiveau3();
    return;
  }
  CGeneriqueObjet* pclObjet = pclObjetReference(pcl);
  pcl->__Vide();
  --m_pclSommetPile;
  auto* pclVue = new CSubString(pclObjet, nGenre, p1, p2);
  const bool b = pclVue->vbAffecte(m_pclSommetPile - 1, this, &m_clErreur, 0);
  pclVue->vRelease();
  pclObjet->vRelease();
  if (!b && !__bSignaleErreurNiveau3()) return;
  bDepileNiveau(1);
}

}  // namespace vj

// ---- The string operator instruction -------------------------------------------------
//
// Inst_StrOp: byte c, then by c. The operators come by five from their base
// b: b value form, b+1 its string fast form, b+2 compare-and-branch jumping
// when the relation does not hold, b+3 its fast form, b+4 jumping when it
// holds. L is the slot below the top slot, R the top slot. Sub-codes 15 to
// 34 extract a part of a string or byte-block local, 35 to 54 assign one.

namespace vj {

namespace {

constexpr int kLIEU_STROP = 24;  // a sub-code the machine does not know
constexpr u16 kTYPE_BOOL = 1;

using PFNOPCHAINE = bool (CVM::*)(CSLevel*, CSLevel*, signed char*, const wchar_t*, CXError*);
struct STOperateurChaine {
  int nBase;
  const wchar_t* pszOperateur;
  PFNOPCHAINE pfnOperation;
};
const STOperateurChaine gtabOperateurChaine[] = {
    {5, L"[~", &CVM::__bCommenceParSouple},     {10, L"[~~", &CVM::__bCommenceParTresSouple},
    {55, L"[=]", &CVM::__bContient},            {60, L"[~]", &CVM::__bContientSouple},
    {65, L"[~~]", &CVM::__bContientTresSouple}, {70, L"=]", &CVM::__bTerminePar},
    {75, L"~]", &CVM::__bTermineParSouple},     {80, L"~~]", &CVM::__bTermineParTresSouple},
};

const STOperateurChaine* pstOperateurChaine(int c) {
  for (const STOperateurChaine& st : gtabOperateurChaine) {
    if (c >= st.nBase && c < st.nBase + 5) return &st;
  }
  return nullptr;
}

bool bChaineDynamique(const CSLevel* pcl) {
  const u16 w = pcl->wGetTypeMasque();
  return w == 16 || w == 19;
}

template <typename T>
const CXYString<T>& clChaineNiveau(const CSLevel* pcl) {
  return *reinterpret_cast<const CXYString<T>*>(pcl->pbyGetValeur());
}

// The relation of the fast forms on two texts of the same width.
template <typename T>
bool bRelationRapide(int nBase, const CXYString<T>& clG, const CXYString<T>& clD) {
  using S = CXYString<T>;
  const T* l = clG.pszGet();
  const T* r = clD.pszGet();
  const int nl = l != nullptr ? clG.nGetLongueur() : 0;
  const int nr = r != nullptr ? clD.nGetLongueur() : 0;
  static const T kVIDE[1] = {0};
  if (l == nullptr) l = kVIDE;
  if (r == nullptr) r = kVIDE;
  switch (nBase) {
    case 5: return S::__s_nCompareSouple(l, nl, r, nr, S::COMPARAISON_COMMENCE) == 0;
    case 10: return S::__s_nCompareTresSouple(l, nl, r, nr, S::COMPARAISON_COMMENCE) == 0;
    case 55: return bContientSuite(l, nl, r, nr);
    case 60: return S::__s_bContientSouple(l, nl, r, nr);
    case 65: return S::__s_nCompareTresSouple(l, nl, r, nr, S::COMPARAISON_CONTIENT) == 0;
    case 70:
      if (nl < nr) return false;
      return nr == 0 || std::memcmp(l + (nl - nr), r, static_cast<std::size_t>(nr) * sizeof(T)) == 0;
    case 75: return S::__s_bTermineParSouple(l, nl, r, nr);
    default: return S::__s_nCompareTresSouple(l, nl, r, nr, S::COMPARAISON_TERMINE) == 0;
  }
}

void LibereChaineNiveau(CSLevel* pcl) {
  strblock::Libere(pcl->pGetPointeur());
  pcl->SetPointeur(nullptr);
  pcl->__Vide();
}

}  // namespace

bool CVM::__bRelationChaineRapide(int nBase) {
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  if (pclG->wGetTypeMasque() == 19 && pclD->wGetTypeMasque() == 19) {
    return bRelationRapide<char>(nBase, clChaineNiveau<char>(pclG), clChaineNiveau<char>(pclD));
  }
  if (pclG->wGetTypeMasque() == 19) pclG->ConversionUnicode();
  if (pclD->wGetTypeMasque() == 19) pclD->ConversionUnicode();
  return bRelationRapide<wchar_t>(nBase, clChaineNiveau<wchar_t>(pclG), clChaineNiveau<wchar_t>(pclD));
}

bool CVM::__bEntierNiveauSommet(int& n) {
  CSLevel* pcl = m_pclSommetPile - 1;
  bool b = true;
  if (pcl->wGetType() == 8) n = pcl->Lit<i32>();
  else b = pcl->ePrepareValeur(0, this, &m_clErreur) != 0 && pcl->bGetIntDirect(n, 2, &m_clErreur);
  return b || __bErreurExecution(&m_clErreur);
}

void CVM::__OperateurChaine(int c) {
  const STOperateurChaine& st = *pstOperateurChaine(c);
  const int nForme = c - st.nBase;
  CSLevel* pclD = m_pclSommetPile - 1;
  CSLevel* pclG = pclD - 1;
  if ((nForme == 1 || nForme == 3) && !(bChaineDynamique(pclG) && bChaineDynamique(pclD))) {
    return __OperateurChaine(c - 1);  // the general form, nothing read yet
  }
  switch (nForme) {
    case 1: {
      const bool b = __bRelationChaineRapide(st.nBase);
      --m_pclSommetPile;
      LibereChaineNiveau(pclD);
      LibereChaineNiveau(pclG);
      pclG->SetTypeSimple(kTYPE_BOOL, false);
      pclG->Ecrit<i32>(b ? 1 : 0);
      return;
    }
    case 3: {
      const bool b = __bRelationChaineRapide(st.nBase);
      m_pclSommetPile -= 2;
      const i32 nSaut = nLitSaut(m_pclCodeExec);
      if (!b) m_pclCodeExec->m_pbyCode += nSaut;
      LibereChaineNiveau(pclD);
      LibereChaineNiveau(pclG);
      return;
    }
    case 0: {
      const bool bNull = pclG->clGetType().bNull() || pclD->clGetType().bNull();
      --m_pclSommetPile;
      signed char bResultat = 0;
      const bool b = (this->*st.pfnOperation)(pclG, pclD, &bResultat, st.pszOperateur, &m_clErreur);
      if (pclD->bProprietaire()) pclD->Purge(this);
      pclD->__Vide();
      if (!b && !__bErreurExecution(&m_clErreur)) return;
      if (pclG->bProprietaire()) pclG->Purge(this);
      pclG->SetTypeSimple(bNull ? static_cast<u16>(kTYPE_BOOL | CTypeCommun::kFLAG_NULL) : kTYPE_BOOL, false);
      pclG->Ecrit<i32>(bResultat != 0 ? 1 : 0);
      return;
    }
    default: {  // 2 and 4
      m_pclSommetPile -= 2;
      const i32 nSaut = nLitSaut(m_pclCodeExec);
      auto Libere = [&] {
        if (pclG->bProprietaire()) pclG->Purge(this);
        if (pclD->bProprietaire()) pclD->Purge(this);
        pclG->__Vide();
        pclD->__Vide();
      };
      if (pclG->clGetType().bNull()) {
        Libere();
        return;
      }
      signed char bResultat = 0;
      const bool b = (this->*st.pfnOperation)(pclG, pclD, &bResultat, st.pszOperateur, &m_clErreur);
      Libere();
      if (!b && !__bErreurExecution(&m_clErreur)) return;
      if ((bResultat != 0) == (nForme == 4)) m_pclCodeExec->m_pbyCode += nSaut;
      return;
    }
  }
}

namespace {
// The shared sequence a dynamic local holds.
template <typename S>
S& clSequenceLocale(CGeneriqueObjet* pcl) {
  return *reinterpret_cast<S*>(static_cast<CVariable*>(pcl)->pbyGetMemoire());
}

// The sub-string forms on a local read its memory as a dynamic sequence of
// their kind (1 wide text, 3 byte block, else 8-bit text): any other local
// is damaged code, its bytes no sequence.
void VerifieSequenceLocaleChaine(const CCodeExec* pclFrame, CGeneriqueObjet* pcl, int nSequence) {
  const u16 wAttendu = nSequence == 1 ? 16 : nSequence == 3 ? 28 : 19;
  if (pcl->eGetType() == CGeneriqueObjet::TYPE_VARIABLE) {
    const CTypeCommun& clType = static_cast<CVariable*>(pcl)->clGetType();
    if (clType.wGetTypeMasque() == wAttendu && clType.dwGetExtra() == 0 &&
        static_cast<CVariable*>(pcl)->pbyGetMemoire() != nullptr) [[likely]] {
      return;
    }
  }
  throw XCodeHorsLimite(pclFrame->m_pbyCode - pclFrame->m_pclTraitement->pbyGetCode(),
                        XCodeHorsLimite::kLIEU_SEQUENCE_AUTRE_TYPE);
}
}  // namespace

void CVM::__SousChaineLocale(int c) {
  const bool bAffecte = c >= 35;
  const int k = c - (bAffecte ? 35 : 15);
  const int nGenre = k / 4 + 1;  // AT, FROM, TO, ON, FROMTO
  const int nSequence = k % 4;   // 8-bit, wide, 8-bit, byte block
  const bool bDeux = nGenre == CSubString::ON || nGenre == CSubString::FROMTO;
  const u16 nLocale = nLitMot(m_pclCodeExec);
  int p1 = -1, p2 = -1;
  // The start on top, the count or the end of ON and FROMTO below it.
  auto bPrend = [&](int& n) {
    if (!__bEntierNiveauSommet(n)) return false;
    bDepileNiveau(1);
    return true;
  };
  CGeneriqueObjet* pclLocale = nullptr;
  if (!bAffecte) {
    if (bDeux && !bPrend(p1)) return;
    int& nEnPlace = bDeux ? p2 : p1;
    if (!__bEntierNiveauSommet(nEnPlace)) return;
    CSLevel* pcl = m_pclSommetPile - 1;
    if (pcl->bProprietaire()) pcl->Purge(this);
    pcl->__Vide();
    pclLocale = __pclGetVariableLocale(nLocale);
    if (pclLocale == nullptr) return;
    VerifieSequenceLocaleChaine(m_pclCodeExec, pclLocale, nSequence);
    switch (nSequence) {
      case 1: CSubString::s_ExtraitSousChaine(pcl, clSequenceLocale<CXYString<wchar_t>>(pclLocale), nGenre, p1, p2); break;
      case 3: CSubString::s_ExtraitSousChaine(pcl, clSequenceLocale<CKLBIN>(pclLocale), nGenre, p1, p2); break;
      default: CSubString::s_ExtraitSousChaine(pcl, clSequenceLocale<CXYString<char>>(pclLocale), nGenre, p1, p2); break;
    }
    return;
  }
  if (!bPrend(p1)) return;
  if (bDeux && !bPrend(p2)) return;
  pclLocale = __pclGetVariableLocale(nLocale);
  if (pclLocale == nullptr) return;
  VerifieSequenceLocaleChaine(m_pclCodeExec, pclLocale, nSequence);
  CSLevel* pclValeur = m_pclSommetPile - 1;
  bool b;
  switch (nSequence) {
    case 1:
      b = CSubString::s_bAffecteSousChaine(clSequenceLocale<CXYString<wchar_t>>(pclLocale), pclValeur, nGenre, p1, p2,
                                           this, &m_clErreur);
      break;
    case 3:
      b = CSubString::s_bAffecteSousChaine(clSequenceLocale<CKLBIN>(pclLocale), pclValeur, nGenre, p1, p2, this,
                                           &m_clErreur);
      break;
    default:
      b = CSubString::s_bAffecteSousChaine(clSequenceLocale<CXYString<char>>(pclLocale), pclValeur, nGenre, p1, p2,
                                           this, &m_clErreur);
      break;
  }
  if (!b && !__bErreurExecution(&m_clErreur)) return;
  bDepileNiveau(1);
}

void CVM::Inst_StrOp() {
  const u8 c = nLitOctet(m_pclCodeExec);
  if (c >= 15 && c <= 54) return __SousChaineLocale(c);
  if (pstOperateurChaine(c) != nullptr) return __OperateurChaine(c);
  __bSignaleCodeTropRecent(kLIEU_STROP);
}

}  // namespace vj
