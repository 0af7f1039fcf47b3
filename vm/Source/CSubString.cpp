/*
 * Cuts a part out of a string or byte block, or replaces it, by 1-based position. The template
 * pair s_ExtraitSousChaine and s_bAffecteSousChaine does the work for the three kinds of sequence,
 * with STGenreSequence hiding their differences. The slot functions pick the kind from the slot's
 * type word, converting other values to a string first. A CSubString object applies the same work
 * to another object's value: vbEmpile reads the whole and cuts it, while vbAffecte reads the
 * whole, changes the part and assigns the whole back.
 */
#include "vm/Source/CSubString.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "util/any/CAny.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/startup/CMainVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/NomType.h"
#include "include/CNomStandard.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// What the sub-string forms need of each kind of sequence: its type word
// (TypeKL) and the type descriptor an assigned value is converted to
// (TypeComplet).
template <typename S>
struct STGenreSequence;
template <>
struct STGenreSequence<CXYString<char>> {
  using T = char;
  static constexpr u16 TypeKL = 19;
  static const CTypeCommun& TypeComplet() { return CTypeCommun::TypeDSTRA; }
  static int nLongueur(const CXYString<char>& cl) { return cl.nGetLongueur(); }
  static const T* p(const CXYString<char>& cl) { return cl.pszGet(); }
  static void* pBloc(CXYString<char>& cl) { return cl.pszGetBuffer(); }
  static void Ajoute(CXYString<char>& cl, const CXYString<char>& clAutre) { cl.nConcat(clAutre); }
};
template <>
struct STGenreSequence<CXYString<wchar_t>> {
  using T = wchar_t;
  static constexpr u16 TypeKL = 16;
  static const CTypeCommun& TypeComplet() { return CTypeCommun::TypeDSTRW; }
  static int nLongueur(const CXYString<wchar_t>& cl) { return cl.nGetLongueur(); }
  static const T* p(const CXYString<wchar_t>& cl) { return cl.pszGet(); }
  static void* pBloc(CXYString<wchar_t>& cl) { return cl.pszGetBuffer(); }
  static void Ajoute(CXYString<wchar_t>& cl, const CXYString<wchar_t>& clAutre) { cl.nConcat(clAutre); }
};
template <>
struct STGenreSequence<CKLBIN> {
  using T = unsigned char;
  static constexpr u16 TypeKL = 28;
  static const CTypeCommun& TypeComplet() { return CTypeCommun::TypeBIN; }
  static int nLongueur(const CKLBIN& cl) { return cl.nGetTaille(); }
  static const T* p(const CKLBIN& cl) { return cl.pbyGet(); }
  static void* pBloc(CKLBIN& cl) { return cl.pbyGetBuffer(); }
  static void Ajoute(CKLBIN& cl, const CKLBIN& clAutre) {
    if (cl.bEstVide()) cl = clAutre;
    else cl.nConcat(clAutre.pbyGet(), clAutre.nGetTaille());
  }
};

// middle(start, count) of the sequence: from the 0-based start for count
// units (-1: to the end); a start outside or a count of 0 gives nothing.
template <typename S>
S clMilieu(const S& cl, int nDebut, int nCompte) {
  using G = STGenreSequence<S>;
  const int L = G::nLongueur(cl);
  if (nDebut < 0 || nDebut >= L || nCompte == 0) return S();
  if (nDebut == 0 && (nCompte < 0 || nCompte >= L)) return cl;  // the whole: shared
  // The count is compared with what remains rather than adding nDebut and nCompte, which could
  // overflow. With 5 units, start 3 and count 10, nReste is 2 and two units are taken.
  const int nReste = L - nDebut;
  const int n = (nCompte < 0 || nCompte > nReste) ? nReste : nCompte;
  return S(G::p(cl) + nDebut, n);
}

template <typename S>
void EcritResultat(CSLevel* pcl, S& cl) {
  void* p = STGenreSequence<S>::pBloc(cl);
  // The slot needs a share of the block of its own, as the caller's variable gives up its share
  // when it goes out of scope; the slot is marked owner so that its purge returns it.
  strblock::Partage(p);
  pcl->SetTypeSimple(STGenreSequence<S>::TypeKL, true);
  pcl->SetPointeur(p);
}

// Bit 0 of the main machine's execution mode: a start below 1 counts as 1.
bool bDebutSouple() { return gpclMainVM != nullptr && (gpclMainVM->nGetModeExecution() & 1u) != 0; }

// The string type a value that is not a sequence is read as: 8-bit under
// an ANSI setting, else wide.
u16 wTypeChaine(CVM* pclVM) {
  if (pclVM == nullptr) return 16;
  const int e = pclVM->veGetCompatAnsiUnicode();
  return (e == 1 || e == 2) ? 19 : 16;
}

bool bSequence(u16 w) { return w == 19 || w == 16 || w == 28; }

// The place of a form of part the machine does not know.
constexpr int kLIEU_SOUS_CHAINE_GENRE = 48;

// Relies on the forms being numbered without a gap from AT to FROMTO.
bool bGenreConnu(int nGenre) { return nGenre >= CSubString::AT && nGenre <= CSubString::FROMTO; }

// A form the machine does not know comes from code newer than it (or
// damaged): the error names the running code's version.
bool bGenreInconnu(CVM* pclVM, CXError* pclErreur) {
  const CCodeExec* pclCode = pclVM != nullptr ? pclVM->pclGetCodeExec() : nullptr;
  const CCodeTraitement* pclTraitement = pclCode != nullptr ? pclCode->m_pclTraitement : nullptr;
  CMainVM::RemplitErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                   pclTraitement != nullptr ? static_cast<int>(pclTraitement->nGetVersionCode()) : 0,
                                   kLIEU_SOUS_CHAINE_GENRE);
  return false;
}

// Makes the slot a sequence (19, 16 or 28); false with user error 1048
// (the type's name when bNomme) when it does not convert.
bool bRendSequence(CSLevel* pcl, CVM* pclVM, CXError* pclErreur, bool bNomme) {
  const u16 w = pcl->wGetTypeMasque();
  if (bSequence(w)) return true;
  // No error object is passed, so the conversion's own message is dropped in favour of the one set
  // below.
  if (pcl->bConvertit(wTypeChaine(pclVM), pclVM, nullptr)) return true;
  if (pclErreur != nullptr) {
    if (bNomme) {
      CTString clNom;
      RemplitNomTypeKL(&clNom, pcl->clGetType(), pcl->pbyGetValeur(), LANGUE_AUCUNE, NCAU_AUCUN);
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_CHAINE, clNom.pszGet());
    } else {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_CHAINE, L"");
    }
  }
  return false;
}

}  // namespace

// ---- Extraction and assignment by kind of sequence --------------------------------

template <typename S>
void CSubString::s_ExtraitSousChaine(CSLevel* pclResultat, const S& clSource, int nGenre, int p1, int p2) {
  // Stays empty unless a case below fills it, which is how a bad position or an unknown form gives
  // an empty part.
  S cl;
  if ((nGenre == FROM || nGenre == ON || nGenre == FROMTO) && p1 < 1 && bDebutSouple()) {
    // The units before position 1 are not there: ON counts them off.
    if (nGenre == ON) {
      // ON -1 for 4 units covers positions -1, 0, 1 and 2, so n is 2 and units 1 and 2 are kept.
      // The sum is in 64 bits because a very negative start would overflow an int.
      const i64 n = static_cast<i64>(p1) + p2 - 1;
      p2 = n < 0 ? 0 : (n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n));
    }
    // Done before FROMTO computes its count, so -1 to 3 becomes 1 to 3, three units and not five.
    p1 = 1;
  }
  switch (nGenre) {
    case AT: if (p1 >= 1) cl = clMilieu(clSource, p1 - 1, 1); break;
    case FROM: if (p1 >= 1) cl = clMilieu(clSource, p1 - 1, -1); break;
    // The position serves as the count: TO 3 of ABCDE gives ABC, and TO 9 gives the whole, cut to
    // the length by clMilieu.
    case TO: if (p1 >= 1) cl = clMilieu(clSource, 0, p1); break;
    case ON: if (p2 >= 1 && p1 >= 1) cl = clMilieu(clSource, p1 - 1, p2); break;
    case FROMTO: {
      // Both ends are included: 2 to 4 is three units. An end before the start gives a count below
      // 1 and an empty part.
      const i64 n = static_cast<i64>(p2) - p1 + 1;
      if (n >= 1 && p1 >= 1) cl = clMilieu(clSource, p1 - 1, n > 0x7FFFFFFF ? -1 : static_cast<int>(n));
      break;
    }
    default: break;
  }
  EcritResultat(pclResultat, cl);
}

template <typename S>
bool CSubString::s_bAffecteSousChaine(S& clCible, CSLevel* pclValeur, int nGenre, int p1, int p2, CVM* pclVM,
                                      CXError* pclErreur) {
  using G = STGenreSequence<S>;
  if (!bGenreConnu(nGenre)) return bGenreInconnu(pclVM, pclErreur);
  S clV;
  if (pclValeur->wGetTypeMasque() == G::TypeKL) {
    clV = *reinterpret_cast<const S*>(pclValeur->pbyGetValeur());
  } else {
    // The converted block arrives as a bare pointer and is copied over clV's own bytes. This
    // relies on a sequence object being laid out as that one pointer, and on clV still being
    // empty, since content it held would be overwritten without being released.
    void* p = nullptr;
    if (CVM::s_nConvertirDepassement(pclValeur->pbyGetValeur(), pclValeur->clGetType(), &p, G::TypeComplet(), 1,
                                     nullptr, pclVM, pclErreur) >= 100) {
      return false;
    }
    // The conversion's reference passes to clV.
    std::memcpy(static_cast<void*>(&clV), &p, sizeof p);
  }
  const S clO = clCible;  // the old content, kept by reference
  const int L = G::nLongueur(clO);
  // Head: the units before position p, or all of them when p lies past the end. Replacing AT 10 in
  // ABC by X therefore gives ABCX, with nothing filling the gap.
  auto Tete = [&](int p) -> S {
    if (p < 1) return S();
    const int n = p - 1 < L ? p - 1 : L;
    return n > 0 ? clMilieu(clO, 0, n) : S();
  };
  // Tail: q is the 1-based position of the part's last unit, which is also the 0-based index of
  // the unit after it. It is 64-bit because start plus count in ON can exceed an int; outside the
  // int range there is no tail.
  auto Queue = [&](i64 q) -> S {
    if (q < 0 || q > 0x7FFFFFFF) return S();
    return clMilieu(clO, static_cast<int>(q), -1);
  };
  S clNouveau;
  switch (nGenre) {
    case AT: clNouveau = Tete(p1); G::Ajoute(clNouveau, clV); G::Ajoute(clNouveau, Queue(p1)); break;
    case FROM: clNouveau = Tete(p1); G::Ajoute(clNouveau, clV); break;
    case TO: clNouveau = clV; G::Ajoute(clNouveau, Queue(p1)); break;
    case ON:
      clNouveau = Tete(p1);
      G::Ajoute(clNouveau, clV);
      // ON 2 for 3 units of ABCDE: the head is A and the tail starts at index 4, so E is kept. A
      // count of 0 gives index 1 and the value is inserted before B.
      G::Ajoute(clNouveau, Queue(static_cast<i64>(p1) + p2 - 1));
      break;
    case FROMTO: clNouveau = Tete(p1); G::Ajoute(clNouveau, clV); G::Ajoute(clNouveau, Queue(p2)); break;
    default: return false;  // ruled out above
  }
  // The target changes only here, after the conversion, so a failed assignment leaves its old
  // content.
  clCible = std::move(clNouveau);
  return true;
}

// The template bodies are in this source file, so users of the header link to these instances. A
// further kind of sequence needs its own lines here and its own STGenreSequence.
template void CSubString::s_ExtraitSousChaine(CSLevel*, const CXYString<char>&, int, int, int);
template void CSubString::s_ExtraitSousChaine(CSLevel*, const CXYString<wchar_t>&, int, int, int);
template void CSubString::s_ExtraitSousChaine(CSLevel*, const CKLBIN&, int, int, int);
template bool CSubString::s_bAffecteSousChaine(CXYString<char>&, CSLevel*, int, int, int, CVM*, CXError*);
template bool CSubString::s_bAffecteSousChaine(CXYString<wchar_t>&, CSLevel*, int, int, int, CVM*, CXError*);
template bool CSubString::s_bAffecteSousChaine(CKLBIN&, CSLevel*, int, int, int, CVM*, CXError*);

// ---- On slots ----------------------------------------------------------------------

bool CSubString::s_bExtraitSousChaine(CSLevel* pclNiveau, int nGenre, int p1, int p2, CVM* pclVM,
                                      CXError* pclErreur) {
  if (!bGenreConnu(nGenre)) return true;  // no part: the slot stays as it is
  if (!bRendSequence(pclNiveau, pclVM, pclErreur, true)) return false;
  CSLevel clResultat;
  const unsigned char* pby = pclNiveau->pbyGetValeur();
  switch (pclNiveau->wGetTypeMasque()) {
    case 19: s_ExtraitSousChaine(&clResultat, *reinterpret_cast<const CXYString<char>*>(pby), nGenre, p1, p2); break;
    case 16: s_ExtraitSousChaine(&clResultat, *reinterpret_cast<const CXYString<wchar_t>*>(pby), nGenre, p1, p2); break;
    default: s_ExtraitSousChaine(&clResultat, *reinterpret_cast<const CKLBIN*>(pby), nGenre, p1, p2); break;
  }
  // Purged only after the cut, because pby points into this slot; it is then emptied so that Take
  // fills a slot that owns nothing.
  if (pclNiveau->bProprietaire()) pclNiveau->Purge(pclVM);
  pclNiveau->__Vide();
  pclNiveau->Take(&clResultat);
  return true;
}

bool CSubString::s_bAffecteSousChaineNiveau(CSLevel* pclCible, CSLevel* pclValeur, int nGenre, int p1, int p2,
                                            CVM* pclVM, CXError* pclErreur) {
  if (!bRendSequence(pclCible, pclVM, pclErreur, true)) return false;
  // This is the address of the slot's own value, so s_bAffecteSousChaine changes the slot in place
  // and nothing has to be written back.
  unsigned char* pby = pclCible->pbyGetValeur();
  switch (pclCible->wGetTypeMasque()) {
    case 19:
      return s_bAffecteSousChaine(*reinterpret_cast<CXYString<char>*>(pby), pclValeur, nGenre, p1, p2, pclVM, pclErreur);
    case 16:
      return s_bAffecteSousChaine(*reinterpret_cast<CXYString<wchar_t>*>(pby), pclValeur, nGenre, p1, p2, pclVM,
                                  pclErreur);
    default:
      return s_bAffecteSousChaine(*reinterpret_cast<CKLBIN*>(pby), pclValeur, nGenre, p1, p2, pclVM, pclErreur);
  }
}

// ---- The view ------------------------------------------------------------------------

CSubString::CSubString(CGeneriqueObjet* pclObjet, int nGenre, int p1, int p2)
    : m_pclObjet(pclObjet), m_nGenre(nGenre), m_p1(p1), m_p2(p2) {
  m_pclObjet->vAddRef();
}

CSubString::CSubString(const CSubString& cl)
    : CObjetAddRefRelease(cl), m_pclObjet(cl.m_pclObjet), m_nGenre(cl.m_nGenre), m_p1(cl.m_p1), m_p2(cl.m_p2) {
  m_pclObjet->vAddRef();
}

CSubString::~CSubString() { m_pclObjet->vRelease(); }

unsigned short CSubString::vwGetFullType(CVM* pclVM) {
  // Bit 0x100 is removed before the comparison, so 0x113 counts as 0x13, which is 19.
  const u16 w = static_cast<u16>(m_pclObjet->vwGetFullType(pclVM) & 0xFEFF);
  if (w == 28 || w == 19) return w;
  if (w == 16 || pclVM == nullptr) return 16;
  return wTypeChaine(pclVM);
}

int CSubString::vnGetID() { return m_pclObjet->vnGetID(); }

CGeneriqueObjet* CSubString::vpclGetSousElementNom(const CNomStandard& clNom, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_SOUS_CHAINE, clNom.pszGetNom());
  return nullptr;
}

CGeneriqueObjet* CSubString::vpiCopie() { return new CSubString(*this); }

bool CSubString::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  CSLevel clValeur;
  if (!m_pclObjet->vbEmpile(&clValeur, pclVM, pclErreur, 0)) return false;
  // The conversion is tried here first, without the type's name in its error; s_bExtraitSousChaine
  // then finds a sequence and its own conversion step has nothing to do.
  if (clValeur.ePrepareValeur(0, pclVM, pclErreur) == 0 || !bRendSequence(&clValeur, pclVM, pclErreur, false) ||
      !s_bExtraitSousChaine(&clValeur, m_nGenre, m_p1, m_p2, pclVM, pclErreur)) {
    if (clValeur.bProprietaire()) clValeur.Purge(pclVM);
    return false;
  }
  pclNiveau->Take(&clValeur);
  return true;
}

template <typename S>
bool CSubString::__bAffecte(CAny& clTout, CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur) {
  using G = STGenreSequence<S>;
  // A copy is changed, so a failure leaves clTout as it was. It stays empty when the type word is
  // not exactly S's number, even though vbAffecte chose S by the type code.
  S cl;
  if (clTout.nGetType() == G::TypeKL) cl = *std::launder(reinterpret_cast<const S*>(clTout.pGetValeur()));
  if (!s_bAffecteSousChaine(cl, pclValeur, m_nGenre, m_p1, m_p2, pclVM, pclErreur)) return false;
  clTout.__SetType(G::TypeKL, 0);
  *std::launder(reinterpret_cast<S*>(clTout.pGetValeur())) = cl;
  clTout.SetFlags(static_cast<u16>(clTout.nGetFlags() & ~(CAny::kFLAG_NULL | 0x400u)));
  return true;
}

bool CSubString::vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  CAny clTout;
  if (!m_pclObjet->vbEmpileAny(clTout, 0, pclVM, pclErreur)) return false;
  bool b = false;
  switch (clTout.nGetTypeCode()) {
    case 16: b = __bAffecte<CXYString<wchar_t>>(clTout, pclNiveau, pclVM, pclErreur); break;
    case 19: b = __bAffecte<CXYString<char>>(clTout, pclNiveau, pclVM, pclErreur); break;
    case 28: b = __bAffecte<CKLBIN>(clTout, pclNiveau, pclVM, pclErreur); break;
    default:
      // Only strings and buffers are changed in part.
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_CHAINE, L"");
      return false;
  }
  // b is tested first, so the object gets the new whole only when the part was assigned.
  return b && m_pclObjet->vbAffecteAny(clTout, pclVM, pclErreur);
}

}  // namespace vj
