// The reader of the class record (layout in CClasseRecord.h).
#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <unordered_map>
#include <vector>

#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/classes/CClasseRecord.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/types/IGestType.h"
#include "vm/types/LectureSection.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

using namespace classerecord;

class CLecteurClasse {
 public:
  CLecteurClasse(CKLCommunClass& cl, CVJBufferMark& buffer, u32 nOptions, IGestType* piGestType)
      : m_cl(cl), m_b(buffer), m_nOptions(nOptions), m_piGestType(piGestType) {}

  bool bLit();

 private:
  bool bMot(u16& w) { return m_b.Get(&w, sizeof w); }
  bool bNombre(u32& n) { return m_b.Get(&n, sizeof n); }
  bool bNombre(i32& n) { return m_b.Get(&n, sizeof n); }
  bool bOctet(u8& n) { return m_b.Get(&n, sizeof n); }
  bool bLong(u64& n) { return m_b.Get(&n, sizeof n); }
  bool bChaine(CTString& cl) { return m_b.bReadString(cl, CVJBuffer::MTS_LECTURE, 1252); }
  bool bSaute(u32 n) {
    if (m_b.dwGetReste() < n) return false;
    m_b.SeekNoResize(static_cast<long>(n), CVJBuffer::BUFFER_SEEK_COURANT);
    return true;
  }
  bool bMagie(u16 wAttendu) {
    u16 w = 0;
    return bMot(w) && w == wAttendu;
  }
  // A mark from version 82 (or always when bToujours).
  bool bOuvre(u32& nFin, bool bToujours = false) {
    if (!bToujours && m_nVersion < 82) {
      nFin = 0;
      return true;
    }
    return bOuvreSection(m_b, nFin);
  }
  bool bFerme(u32 nFin, bool bToujours = false) {
    if (!bToujours && m_nVersion < 82) return true;
    return bFermeSection(m_b, nFin);
  }
  bool bMots(u32* pn, int nNb) {
    for (int i = 0; i < nNb; ++i) {
      if (!bNombre(pn[i])) return false;
    }
    return true;
  }
  bool bLitMotsMarque(u32* pn, int nNb) {
    u32 nFin = 0;
    return bOuvreSection(m_b, nFin) && bMots(pn, nNb) && bFermeSection(m_b, nFin);
  }

  bool bEntete();
  bool bPlateformes();
  // Whether pclCible is pclDepuis or one of its bases, at any depth.
  static bool bAtteint(const CKLCommunClass* pclDepuis, const CKLCommunClass* pclCible);
  // Whether the class's hierarchy, laid out part by part as instances and
  // dispatch trees lay it out, stays within the bounds below.
  bool bHierarchieBornee() const;
  bool bHeritage();
  bool bMembres();
  bool bMembre();
  bool bMethodes();
  bool bConstantes();
  bool bProprietes();
  bool bVerifieMembres() const;

  CKLCommunClass& m_cl;
  CVJBufferMark& m_b;
  u32 m_nOptions;
  IGestType* m_piGestType;
  u16 m_nVersion = 0;
  i64 m_nSommeBases = 0;  // the bases' instance sizes, summed without wrapping
  int m_nPlateforme = 6;
  u32 m_anTaille[kNB_PLATEFORME] = {};
  u32 m_anBase[kNB_PLATEFORME] = {};
};

bool CLecteurClasse::bLit() {
  if (!bMagie(kMAGIC_RECORD) || !bMot(m_nVersion) || m_nVersion < kVERSION_MIN) return false;
  if (m_nVersion >= 82) {
    u16 nCompat = 0;
    if (!bMot(nCompat) || nCompat > kCOMPAT_MAX) return false;
  }
  if (m_nVersion == 81) m_nOptions |= kOPT_VERSION_81;
  if (m_nVersion < 93) m_nOptions |= kOPT_AVANT_93;
  if (m_piGestType != nullptr) m_nPlateforme = m_piGestType->veForcePlateforme();
  if (m_nPlateforme < 0 || m_nPlateforme >= kNB_PLATEFORME) return false;

  u32 nFinExterne = 0;
  if (m_nVersion >= 89 && !bOuvreSection(m_b, nFinExterne)) return false;
  if (!bSaute(kTAILLE_RESERVE)) return false;
  if (!bEntete() || !bHeritage() || !bMembres() || !bMethodes() || !bConstantes()) return false;
  if (m_nVersion >= 85) {
    m_cl.m_nTailleInstance = static_cast<i32>(m_anTaille[m_nPlateforme]);
    m_cl.m_nTailleBase = static_cast<i32>(m_anBase[m_nPlateforme]);
  }
  if ((m_nVersion == 87 || m_nVersion >= 89) && !bProprietes()) return false;
  if (m_nVersion >= 89 && !bFermeSection(m_b, nFinExterne)) return false;
  if (!bVerifieMembres()) return false;
  return bMagie(kMAGIC_FIN);
}

bool CLecteurClasse::bEntete() {
  if (!bMagie(kMAGIC_ENTETE)) return false;
  u32 nFin = 0;
  if (!bOuvre(nFin)) return false;
  CTString clNom;
  if (!bChaine(clNom)) return false;
  if (m_cl.m_clNom.bEstVide()) m_cl.m_clNom = clNom;
  u16 wReserve = 0;
  u32 nReserve = 0;
  if (!bLong(m_cl.m_nIdCodeClasse) || !bMot(wReserve) || !bNombre(nReserve)) return false;
  m_cl.m_nTailleStatique = 0;
  m_cl.m_nNbSectionStatique = 0;
  if (m_nVersion >= 85 && !bPlateformes()) return false;
  if (m_nVersion == 88 && !bProprietes()) return false;
  if (m_nVersion >= 90 && !m_cl.m_clAttributs.bDeserialise(m_b)) return false;
  return bFerme(nFin);
}

bool CLecteurClasse::bPlateformes() {
  u32* S = m_anTaille;
  u32* B = m_anBase;
  if (m_nVersion <= 90) {
    u32 a[8] = {};
    if (!bMots(a, 8)) return false;
    S[1] = a[0], S[0] = a[1], S[3] = a[3], B[1] = a[4], B[0] = a[5], B[3] = a[7];
    if (m_nVersion >= 86) {
      if (!bNombre(S[6]) || !bNombre(B[6])) return false;
    } else {
      S[6] = S[1], B[6] = B[1];
    }
    S[7] = S[3], B[7] = B[3];
    return true;
  }
  for (u32* T : {S, B}) {
    if (m_nVersion <= 92) {
      u32 a[6] = {};
      if (!bLitMotsMarque(a, 6)) return false;
      T[1] = a[0], T[0] = a[1], T[3] = a[3], T[6] = a[4], T[7] = a[5];
    } else {
      u32 a[8] = {};
      if (!bLitMotsMarque(a, 8)) return false;
      if (m_nVersion <= 94) {
        T[1] = a[1], T[0] = a[1];
      } else {
        T[0] = a[0], T[1] = a[1];
      }
      T[3] = a[2], T[6] = a[6], T[7] = a[7];
    }
  }
  return true;
}

bool CLecteurClasse::bAtteint(const CKLCommunClass* pclDepuis, const CKLCommunClass* pclCible) {
  std::vector<const CKLCommunClass*> tabVues, tabPile{pclDepuis};
  while (!tabPile.empty()) {
    const CKLCommunClass* p = tabPile.back();
    tabPile.pop_back();
    if (p == pclCible) return true;
    if (std::find(tabVues.begin(), tabVues.end(), p) != tabVues.end()) continue;
    tabVues.push_back(p);
    for (int i = 0; i < p->nGetNbBase(); ++i) {
      const CInfoBase* pclBase = p->pclGetBase(i);
      if (pclBase != nullptr && pclBase->pclClasse != nullptr) tabPile.push_back(pclBase->pclClasse);
    }
  }
  return false;
}

namespace {

// An instance's layout and its dispatch tree hold one part for the class
// and one for each base entry at any depth (a base named twice, or reached
// along two roads, has two parts): bases that share bases double the parts
// at each level. Past these bounds a hierarchy is damaged code (the
// run-time class's lookups stop at the same depth).
constexpr i64 kPARTIES_MAX = 4096;
constexpr int kPROFONDEUR_HIERARCHIE_MAX = 64;

struct STMesureHierarchie {
  i64 nParties = 1;
  int nProfondeur = 1;
};

// The parts and depth of a class's hierarchy, each class measured once;
// stops early once a bound is passed.
STMesureHierarchie stMesure(const CKLCommunClass* pcl, int nNiveau,
                            std::unordered_map<const CKLCommunClass*, STMesureHierarchie>& tabVues) {
  auto it = tabVues.find(pcl);
  if (it != tabVues.end()) return it->second;
  STMesureHierarchie st;
  if (nNiveau > kPROFONDEUR_HIERARCHIE_MAX) {
    st.nProfondeur = kPROFONDEUR_HIERARCHIE_MAX + 1;
    return st;
  }
  for (int i = 0; i < pcl->nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pcl->pclGetBase(i);
    if (pclBase == nullptr || pclBase->pclClasse == nullptr) continue;
    const STMesureHierarchie stBase = stMesure(pclBase->pclClasse, nNiveau + 1, tabVues);
    st.nParties += stBase.nParties;
    st.nProfondeur = std::max(st.nProfondeur, stBase.nProfondeur + 1);
    if (st.nParties > kPARTIES_MAX || st.nProfondeur > kPROFONDEUR_HIERARCHIE_MAX) return st;
  }
  tabVues.emplace(pcl, st);
  return st;
}

}  // namespace

bool CLecteurClasse::bHierarchieBornee() const {
  std::unordered_map<const CKLCommunClass*, STMesureHierarchie> tabVues;
  const STMesureHierarchie st = stMesure(&m_cl, 1, tabVues);
  return st.nParties <= kPARTIES_MAX && st.nProfondeur <= kPROFONDEUR_HIERARCHIE_MAX;
}

bool CLecteurClasse::bHeritage() {
  u16 n = 0;
  if (!bMagie(kMAGIC_HERITAGE) || !bMot(n)) return false;
  m_cl.m_tabBase.reserve(n);
  u32 nOffset = 0, nOffsetSection = 0;
  for (u16 i = 0; i < n; ++i) {
    u32 nFin = 0;
    CTString clNom;
    u8 nAcces = 0;
    if (!bOuvre(nFin) || !bChaine(clNom) || !bOctet(nAcces) || !bFerme(nFin)) return false;
    if (m_piGestType == nullptr) return false;
    CKLCommunClass* pclBase = m_piGestType->vpclGetKLClass(clNom.pszGet());
    if (pclBase == nullptr) return false;
    // A base that is this class or derives from it (the loader hands back
    // the entry being read) would close a cycle that every walk of the
    // hierarchy follows without end: damaged code.
    if (bAtteint(pclBase, &m_cl)) return false;
    const i32 nTaille = pclBase->nGetTailleInstance();
    const i32 nSections = pclBase->nGetNbSection();
    m_cl._vpclAddBaseClass(pclBase, nAcces, nOffset, nOffsetSection);
    nOffset += static_cast<u32>(nTaille);
    nOffsetSection += static_cast<u32>(nSections);
    m_nSommeBases += nTaille;
  }
  m_cl.m_nTailleBase = static_cast<i32>(nOffset);
  m_cl.m_nNbSectionBase = static_cast<i32>(nOffsetSection);
  return bHierarchieBornee();
}

bool CLecteurClasse::bMembres() {
  u16 n = 0;
  if (!bMagie(kMAGIC_MEMBRES) || !bMot(n)) return false;
  m_cl.m_tabMembre.reserve(n);
  for (u16 i = 0; i < n; ++i) {
    u32 nFin = 0;
    if (!bOuvre(nFin) || !bMembre() || !bFerme(nFin)) return false;
  }
  return true;
}

bool CLecteurClasse::bMembre() {
  CTString clNom;
  if (!bChaine(clNom)) return false;
  u32 O[kNB_PLATEFORME] = {};
  if (m_nVersion < 91 && !bNombre(O[1])) return false;
  u8 nAcces = 0;
  if (!bOctet(nAcces)) return false;
  CTypeCommun clType;
  if (!clType.bDeserialiseTypeElement(m_b, m_nOptions, m_piGestType, &m_cl)) return false;
  i32 nSection = -1;
  u32 nIgnore = 0;
  if (m_nVersion < 91) {
    O[0] = O[1], O[3] = O[1], O[6] = O[1];
    if (m_nVersion >= 83 && !bNombre(O[0])) return false;
    if (m_nVersion >= 84 && (!bNombre(O[3]) || !bNombre(nIgnore))) return false;
    if (m_nVersion >= 86 && !bNombre(O[6])) return false;
    O[7] = O[3];
  } else if (m_nVersion <= 92) {
    u32 a[6] = {};
    if (!bLitMotsMarque(a, 6)) return false;
    O[1] = a[0], O[0] = a[1], O[3] = a[2], O[6] = a[4], O[7] = a[5];
  } else {
    u32 a[8] = {};
    if (!bLitMotsMarque(a, 8)) return false;
    O[1] = a[1], O[0] = m_nVersion >= 95 ? a[0] : a[1], O[3] = a[3], O[6] = a[6], O[7] = a[7];
    if (m_nVersion >= 96) nSection = static_cast<i32>(a[2]);
  }
  CNomStandardPile clNomStandard(clNom.pszGet());
  auto* pclMembre =
      new CInfoMembre(&m_cl, clNomStandard, nAcces, clType, static_cast<i32>(O[m_nPlateforme]), nSection);
  // A size read from the file must fit the class's running total.
  const i64 nTaille = clType.nGetSize();
  const i64 nCumul = nTaille + (pclMembre->bGlobal() ? m_cl.m_nTailleStatique : m_cl.m_nTailleInstance);
  if (nTaille < 0 || nCumul > INT32_MAX || (m_nVersion >= 90 && !pclMembre->clAttributs.bDeserialise(m_b))) {
    delete pclMembre;
    return false;
  }
  // A member of the class's own type links it without a reference (else the
  // class would hold itself and never be freed): the member takes the read
  // descriptor as it is, not a counted copy.
  if (clType.bSansReference()) pclMembre->clType = std::move(clType);
  m_cl._AjouteMembre(pclMembre, 0);
  return true;
}

bool CLecteurClasse::bMethodes() {
  u16 n = 0;
  if (!bMagie(kMAGIC_METHODES) || !bMot(n)) return false;
  m_cl.m_tabMethode.reserve(n);
  for (u16 i = 0; i < n; ++i) {
    u32 nFin = 0;
    CTString clNom;
    u64 nIdCode = 0;
    u32 nGenre = 0;
    u8 nAcces = 0;
    if (!bOuvre(nFin) || !bChaine(clNom) || !bLong(nIdCode) || !bNombre(nGenre) || !bOctet(nAcces)) return false;
    CNomStandardPile clNomStandard(clNom.pszGet());
    CInfoMethode* pclMethode = m_cl._pclAddMethode(clNomStandard, nAcces, nIdCode, nGenre);
    if (m_nVersion >= 90 && !pclMethode->clAttributs.bDeserialise(m_b)) return false;
    if (m_nVersion >= 92) {
      u32 nNbSyntaxe = 0;
      if (!bNombre(nNbSyntaxe)) return false;
      if (nNbSyntaxe > 0) {
        // Each overload takes at least 16 bytes: a count beyond what
        // remains is damage.
        if (nNbSyntaxe > m_b.dwGetReste() / 16) return false;
        CTableauSyntaxeMultiple tab;
        tab.tabEntree.reserve(nNbSyntaxe);
        for (u32 k = 0; k < nNbSyntaxe; ++k) {
          u32 nFinSyntaxe = 0;
          u64 nIdSyntaxe = 0;
          u32 nGenreSyntaxe = 0;
          if (!bOuvreSection(m_b, nFinSyntaxe) || !bLong(nIdSyntaxe) || !bNombre(nGenreSyntaxe) ||
              !bFermeSection(m_b, nFinSyntaxe)) {
            return false;
          }
          tab.tabEntree.emplace_back(nIdSyntaxe, nGenreSyntaxe);
        }
        pclMethode->SetTableauSyntaxe(tab);
      }
    }
    if (!bFerme(nFin)) return false;
  }
  return true;
}

bool CLecteurClasse::bConstantes() {
  u16 n = 0;
  if (!bMagie(kMAGIC_CONSTANTES) || !bMot(n)) return false;
  m_cl.m_tabConstante.reserve(n);
  for (u16 i = 0; i < n; ++i) {
    u32 nFin = 0;
    CTString clNom;
    u8 nAcces = 0;
    CAny clValeur;
    if (!bOuvre(nFin) || !bChaine(clNom) || !bOctet(nAcces) || !clValeur.Deserialise(m_b) || !bFerme(nFin)) {
      return false;
    }
    CNomStandardPile clNomStandard(clNom.pszGet());
    m_cl._pclAddConstante(clNomStandard, nAcces, clValeur);
  }
  return true;
}

bool CLecteurClasse::bProprietes() {
  u16 n = 0;
  if (!bMagie(kMAGIC_PROPRIETES) || !bMot(n)) return false;
  m_cl.m_tabPropriete.reserve(n);
  for (u16 i = 0; i < n; ++i) {
    u32 nFin = 0;
    CTString clNom;
    u64 nIdCode = 0;
    if (!bOuvreSection(m_b, nFin) || !bChaine(clNom) || !bLong(nIdCode)) return false;
    CTypeCommun clType;
    if (!clType.bDeserialiseTypeElement(m_b, m_nOptions, m_piGestType, &m_cl)) return false;
    CNomStandardPile clNomStandard(clNom.pszGet());
    CInfoPropriete* p = m_cl._pclAddPropriete(clNomStandard, nIdCode, clType);
    if (p != nullptr && clType.bSansReference()) p->clType = std::move(clType);  // as a member of its own type
    if (p != nullptr) {
      u8 nLecture = 0, nEcriture = 0;
      u32 nFlags = 0;
      if (!bOctet(nLecture) || !bOctet(nEcriture) || !bNombre(nFlags)) return false;
      p->nAccesLecture = nLecture;
      p->nAccesEcriture = nEcriture;
      p->nAcces = CInfoProprieteBase::s_nAccesElement(nLecture, nEcriture);
      p->nFlagsProcedure = nFlags;
      if (m_nVersion >= 90 && !p->clAttributs.bDeserialise(m_b)) return false;
    }
    if (!bFermeSection(m_b, nFin)) return false;
  }
  return true;
}

// Offsets and critical-section indexes come from the file: each must
// address the instance's own part or the static block. The base parts,
// laid end to end from the start of the instance, must fit in the base
// part the file gives (each base lays out its part with its own sizes).
bool CLecteurClasse::bVerifieMembres() const {
  const i64 nPartPropre = static_cast<i64>(m_cl.m_nTailleInstance) - m_cl.m_nTailleBase;
  const i64 nSectionsPropres = static_cast<i64>(m_cl.m_nNbSection) - m_cl.m_nNbSectionBase;
  if (m_cl.m_nTailleBase < 0 || nPartPropre < 0) return false;
  if (m_nSommeBases > m_cl.m_nTailleBase) return false;
  for (const auto& p : m_cl.m_tabMembre) {
    const i64 nTaille = p->clType.nGetSize();
    const i64 nLimite = p->bGlobal() ? m_cl.m_nTailleStatique : nPartPropre;
    const i64 nLimiteSection = p->bGlobal() ? m_cl.m_nNbSectionStatique : nSectionsPropres;
    if (p->nOffset < 0 || p->nOffset + nTaille > nLimite) return false;
    if (p->nIndiceSection < -1 || p->nIndiceSection >= nLimiteSection) return false;
  }
  return true;
}

bool CKLCommunClass::bDeserialise(CVJBufferMark& buffer, u32 nOptions, IGestType* piGestType) {
  try {
    CLecteurClasse clLecteur(*this, buffer, nOptions, piGestType);
    return clLecteur.bLit();
  } catch (const std::exception&) {
    return false;
  } catch (const CXError&) {
    return false;
  }
}

bool CKLCommunClass::bDeserialise(const CSimpleBuffer& clBloc, u32 nOptions, IGestType* piGestType) {
  if (clBloc.nGetSize() == 0 || clBloc.pGetData() == nullptr) return false;
  CVJBufferMark buffer;
  buffer.SetAll(clBloc.pGetData(), static_cast<unsigned long>(clBloc.nGetSize()));
  return bDeserialise(buffer, nOptions, piGestType);
}

}  // namespace vj
