// The registry's types of native classes and their names (CGestComposante.h).
#include <cstring>
#include <vector>

#include "include/STKLFonction.h"
#include "util/strings/StringCompare.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/IVisiteurElementKL.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

namespace {

constexpr u16 kTYPE_OBJET = 111;
constexpr u16 kTYPE_OBJET_2 = 133;
// Clears bit 8 so that a type word carrying it still compares equal to its base type: 0x16F
// becomes 0x6F, which is 111.
constexpr u16 kMASQUE_NULL = static_cast<u16>(~0x100u);

// The test for 0 is needed because wcschr also finds the terminating null, so an empty name would
// otherwise pass as starting with a vowel. Accented letters are not in the list and count as
// consonants.
bool bVoyelle(wchar_t c) { return c != 0 && std::wcschr(L"AEIOUYaeiouy", c) != nullptr; }

}  // namespace

// Neither cast is checked at run time. They hold because __pclCreeType stores a CClasseDINOExec as
// the structure of the types it creates, so m_tabType must not receive entries with another kind
// of structure.
CClasseDINOExec* CGestComposante::__s_pclClasse(const STTypeDescription& st) {
  return static_cast<CClasseDINOExec*>(static_cast<CKLCommunClass*>(st.clType.pclGetTypeStructure()));
}

CInfoComposante* CGestComposante::pclInfoComposante(int nComposante) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  return __pclLecteur(nComposante);
}

// Form 0 is the bare label, 1 the singular and 2 the plural. In language 0, "Image" gives
// "Description Image", "Description d'Image" and "Descriptions d'Image", while "Table" takes "de".
// Language 1 puts the word after the name, language 2 ignores the form, and an unknown language or
// form returns the name unchanged.
std::wstring CGestComposante::s_ConstruitNomDescription(int nLangue, const std::wstring& sNom, int nForme) {
  switch (nLangue) {
    case 0:
      switch (nForme) {
        case 0: return L"Description " + sNom;
        case 1: return (bVoyelle(sNom.empty() ? 0 : sNom[0]) ? L"Description d'" : L"Description de ") + sNom;
        case 2: return (bVoyelle(sNom.empty() ? 0 : sNom[0]) ? L"Descriptions d'" : L"Descriptions de ") + sNom;
        default: return sNom;
      }
    case 1:
      switch (nForme) {
        case 0: case 1: return sNom + L" Description";
        case 2: return sNom + L" Descriptions";
        default: return sNom;
      }
    case 2: return sNom + L"\u63CF\u8FF0";
    default: return sNom;
  }
}

// ---- types

CGestComposante::STTypeDescription* CGestComposante::__pclCreeType(const wchar_t* pszTypeID) {
  auto* pclClasse = new CClasseDINOExec(pszTypeID);
  auto pst = std::make_unique<STTypeDescription>();
  pst->clType = CTypeCommun(kTYPE_OBJET);
  pst->clType.SetTypeStructure(pclClasse);
  // The raw pointer is taken before the move and stays valid when m_tabType grows, since the
  // vector moves the unique_ptr and not the object. The lookup tables and callers keep such
  // pointers.
  STTypeDescription* p = pst.get();
  m_tabType.push_back(std::move(pst));
  m_tabTypeParID[pclClasse->sGetTypeIDCourt()] = p;
  return p;
}

// The search uses the short ID, so full IDs that shorten to the same text share one type. It takes
// no lock itself: the callers here already hold m_clMutexLecteurs.
CGestComposante::STTypeDescription* CGestComposante::__pclGetType(const wchar_t* pszTypeID, bool bCree) {
  std::wstring sCourt;
  int nComposante = -1;
  int nClasse = -1;
  CClasseDINO::s_MakeTypeIDCourt(pszTypeID, sCourt, nComposante, nClasse);
  auto it = m_tabTypeParID.find(sCourt);
  if (it != m_tabTypeParID.end()) return it->second;
  return bCree ? __pclCreeType(pszTypeID) : nullptr;
}

const CTypeCommun* CGestComposante::vpclGetTypeParIDComplet(const wchar_t* pszTypeID) {
  if (pszTypeID == nullptr || pszTypeID[0] == 0) return nullptr;
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  // An ID not seen yet gets an entry with no class record. When the class is declared later,
  // vpclAjouteClasseComposante finds that same entry and fills it, so pointers handed out earlier
  // remain good.
  STTypeDescription* pst = __pclGetType(pszTypeID, true);
  return pst != nullptr ? &pst->clType : nullptr;
}

const CTypeCommun* CGestComposante::vpclGetTypeParNom(const wchar_t* pszNom) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  auto it = m_tabTypeParNom.find(s_sMappe(pszNom));
  return it != m_tabTypeParNom.end() ? &it->second->clType : nullptr;
}

bool CGestComposante::vbRemplitTypeComposanteRef(CTypeCommun& clType, int nComposante, std::uint32_t nType) {
  clType = CTypeCommun(static_cast<u16>(nType & 0xFFFF));
  const u16 nBas = static_cast<u16>(nType & 0xFF);
  // The low byte is the base type and a value from 0x10000 up is a reference to resolve. 0x6F is a
  // plain object type and returns at once; 0x2006F has the same base but goes through the
  // component's reader. If that lookup fails, the result is false and clType keeps just the low 16
  // bits.
  if ((nBas != kTYPE_OBJET && nBas != kTYPE_OBJET_2) || nType < 0x10000) return true;
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  CInfoComposante* pcl = __pclLecteur(nComposante);
  const CTypeCommun* pclTrouve = pcl != nullptr ? pcl->pclGetTypeParRef(nType, this) : nullptr;
  if (pclTrouve == nullptr) return false;
  CTypeCommun clNouveau(nBas);
  clNouveau.SetTypeStructure(pclTrouve->pclGetTypeStructure());
  clType = std::move(clNouveau);
  return true;
}

bool CGestComposante::vbRemplitTypeComposanteNum(CTypeCommun& clType, int nComposante, int nClasse) {
  wchar_t sz[32];
  // Builds the short ID used as key in m_tabTypeParID: component 7, class 12 gives "+:007:12". The
  // number must keep its three-digit padding or the lookup misses. A missing type is not created
  // here, and clType is left untouched.
  std::swprintf(sz, 32, L"+:%03d:%d", nComposante, nClasse);
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  auto it = m_tabTypeParID.find(sz);
  if (it == m_tabTypeParID.end()) return false;
  clType = it->second->clType;
  return true;
}

void CGestComposante::vDeclareProprieteComposante(const wchar_t* const* ppszNoms, int nLangue, int /*nComposante*/,
                                                  std::uint64_t nFlags) {
  if (ppszNoms == nullptr || nLangue < 0 || nLangue >= kNB_LANGUE_KL) return;
  const wchar_t* psz = ppszNoms[nLangue];
  if (psz == nullptr || psz[0] == 0) return;
  const CNomStandardPile clNom(psz);
  const wchar_t* pszStandard = clNom.pszGetNomStandard();
  if (pszStandard == nullptr) return;
  const std::lock_guard<std::mutex> verrou(m_clMutex);
  // The key is the standard form of the name in the given language. operator[] inserts a null
  // pointer for a new key, which the next line fills; a repeated declaration keeps the first
  // property object and its names and just passes the flags on.
  std::unique_ptr<CGenericProperty>& pcl = m_tabGenerique[pszStandard];
  if (pcl == nullptr) pcl = std::make_unique<CGenericProperty>(ppszNoms);
  pcl->SetProprieteDINO(nFlags);
}

// ---- classes

void CGestComposante::__ChargeClasses(CInfoComposante& clLecteur, bool bNomsMaintenant) {
  const std::intptr_t nNombre = clLecteur.nInfo(INFOCOMPO_NB_CLASSES);
  const std::intptr_t nTable = clLecteur.nInfo(INFOCOMPO_CLASSES);
  if (nNombre <= 0 || nTable == 0) return;
  // From format 6 a table of pointers to records, before it the records.
  const bool bPointeurs = clLecteur.nGetFormat() >= 6;
  auto pstClasse = [&](std::intptr_t i) -> const STKLOClasse* {
    if (bPointeurs) return reinterpret_cast<const STKLOClasse* const*>(nTable)[i];
    return reinterpret_cast<const STKLOClasse*>(nTable) + i;
  };
  const int nDernier = CClasseDINO::s_nGetNumeroClasse(pstClasse(nNombre - 1), clLecteur.nGetCodePage());
  // The size comes from the last record's class number and not from the record count: a last class
  // numbered 41 gives 42. It is set before the loop, which stores classes by number through
  // SetClasse.
  clLecteur.PrepareDINO(nDernier + 1);
  for (std::intptr_t i = 0; i < nNombre; ++i) {
    const STKLOClasse* pst = pstClasse(i);
    if (pst == nullptr) continue;
    // One shared bit with the platform mask is enough to skip a record: flags 0x6 against mask 0x4
    // leave 0x4, so the class is not registered unless m_bChargeTout is set.
    if (!m_bChargeTout && (pst->nFlags1 & m_nMasquePlateforme) != 0) continue;
    // The call is virtual, so a CGestComposanteExecution also hands the new type to the record's
    // type function.
    vpclAjouteClasseComposante(pst, clLecteur, bNomsMaintenant);
  }
}

CGestComposante::STTypeDescription* CGestComposante::vpclAjouteClasseComposante(const STKLOClasse* pst,
                                                                                CInfoComposante& clLecteur,
                                                                                bool bNomsMaintenant) {
  if (pst == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  const std::wstring sID = clLecteur.sConvertit(pst->pszTypeID);
  CNomElementComposante tabNom;
  if (bNomsMaintenant) {
    clLecteur.vGetNomClasse(tabNom, pst);
    // A class without names is dropped before any table changes. The check applies just when names
    // are wanted now; otherwise the class is registered and its names are read on demand by
    // ChargeNomClasse.
    if (tabNom.empty()) return nullptr;
  }
  std::wstring sCourt;
  int nComposante = -1;
  int nClasse = -1;
  CClasseDINO::s_MakeTypeIDCourt(sID.c_str(), sCourt, nComposante, nClasse);
  const std::size_t nAutre = sID.find(L'>');
  // The text after '>' is the ID of the target class, whose type is created if it has not been
  // declared yet. The alias ID then leads to that same type, unless the ID is already known, as
  // emplace keeps the existing entry. Names go into the name table, but the null class argument
  // leaves the target's own names alone. Returning null tells an overriding method that no new
  // class was registered.
  if (nAutre != std::wstring::npos) {
    // Another name of an existing class.
    STTypeDescription* pstType = __pclGetType(sID.c_str() + nAutre + 1, true);
    if (pstType == nullptr) return nullptr;
    m_tabTypeParID.emplace(sCourt, pstType);
    clLecteur.vGetNomClasse(tabNom, pst);
    __EnregistreNomClasseDINO(tabNom, nComposante, nClasse, nullptr, pstType);
    return nullptr;
  }
  STTypeDescription* pstType = __pclGetType(sID.c_str(), true);
  if (pstType == nullptr) return nullptr;
  CClasseDINOExec* pclClasse = __s_pclClasse(*pstType);
  pclClasse->SetDescriptionClasse(pst, m_bChargeTout);
  // __ChargeNomType gives up while the class has no record, so it has to follow
  // SetDescriptionClasse.
  if (bNomsMaintenant) __ChargeNomType(*pstType);
  clLecteur.SetClasse(nClasse, pclClasse);
  if ((pst->nFlags1 & STKLOClasse::kFLAG_DESCRIPTION_DIFFEREE) == 0) {
    // Within a component's load, the elements asked at once are built when
    // the load gives the registry's mutex back (bChargeComposante).
    const bool bDiffere = bNomsMaintenant && m_bDiffereConstruction;
    // When construction is deferred, the argument that asks for immediate building is false, and
    // the class, its record and its reader are queued instead. The queue holds raw pointers, so
    // all three must outlive it.
    pclClasse->ConstruitDescription(pst, this, clLecteur.nGetFormat(), m_bChargeTout, bNomsMaintenant && !bDiffere,
                                    &clLecteur);
    if (bDiffere) m_tabConstructionDifferee.push_back({pclClasse, pst, &clLecteur});
  }
  return pstType;
}

void CGestComposante::ChargeNomClasse(CClasseDINOExec& cl) {
  wchar_t sz[32];
  std::swprintf(sz, 32, L"+:%03d:%d", cl.nGetComposante(), cl.nGetClasse());
  std::lock_guard<std::recursive_mutex> verrou(m_clMutexLecteurs);
  auto it = m_tabTypeParID.find(sz);
  if (it != m_tabTypeParID.end()) __ChargeNomType(*it->second);
}

void CGestComposante::__ChargeNomType(STTypeDescription& st) {
  if (st.clType.wGetTypeMasque() != kTYPE_OBJET) return;
  CClasseDINOExec* pcl = __s_pclClasse(st);
  // A class that already has a name is left as it is, so repeated calls from the name getters are
  // cheap. A class merely referred to has no record and is skipped too.
  if (pcl == nullptr || pcl->pstGetClasse() == nullptr || !pcl->clGetNom().bEstVide()) return;
  CInfoComposante* pclLecteur = __pclLecteur(pcl->nGetComposante());
  if (pclLecteur == nullptr) return;
  CNomElementComposante tabNom;
  pclLecteur->vGetNomClasse(tabNom, pcl->pstGetClasse());
  __EnregistreNomClasseDINO(tabNom, pcl->nGetComposante(), pcl->nGetClasse(), pcl, &st);
}

// Each name has up to three parts separated by commas, and nGenre decides how they are used. Kind
// 0 takes the parts as written; kinds 1 to 3 build description names from a base, which is the
// whole first part for 1 and the first part less two characters for 2 and 3. The first element
// alone sets the kind for all the others.
void CGestComposante::__EnregistreNomClasseDINO(const CNomElementComposante& tabNom, int nComposante, int nClasse,
                                                CClasseDINOExec* pclClasse, STTypeDescription* pstType) {
  if (tabNom.empty()) return;
  const STNomElement& stPremier = tabNom.front();
  const std::wstring& sPremier = stPremier.tabNom[stPremier.nLangue == kLANGUE_TOUTES ? 0 : stPremier.nLangue % 3];
  int nGenre = 0;
  if (!sPremier.empty() && sPremier[0] == L'1') {
    nGenre = 2;
  } else if (!sPremier.empty() && sPremier[0] == L'2') {
    nGenre = 3;
  } else if (nComposante == 7) {
    nGenre = nClasse == 0 ? 1 : 0;
  } else if (nComposante == 0) {
    nGenre = nClasse == 3 || nClasse == 5 || nClasse == 7 || nClasse == 8 ? 1 : 0;
  }
  std::wstring tabJeu[4][3];
  std::wstring tabBase[3];
  std::wstring sP1Premier;
  bool bP1Vu = false;
  for (const STNomElement& st : tabNom) {
    const int nLangue = st.nLangue == kLANGUE_TOUTES ? 0 : std::min(std::max(st.nLangue, 0), 2);
    const std::wstring& sNom = st.tabNom[nLangue];
    const std::size_t n1 = sNom.find(L',');
    // For "Image,Images,X" the commas are at 5 and 12, so the parts are "Image", "Images" (6
    // characters from 6) and "X". A missing part is empty.
    const std::size_t n2 = n1 == std::wstring::npos ? n1 : sNom.find(L',', n1 + 1);
    const std::wstring sP1 = sNom.substr(0, n1);
    const bool bVirgule = n1 != std::wstring::npos;
    const bool bDeuxVirgules = n2 != std::wstring::npos;
    const std::wstring sP2 = bVirgule ? sNom.substr(n1 + 1, bDeuxVirgules ? n2 - n1 - 1 : std::wstring::npos) : L"";
    const std::wstring sP3 = bDeuxVirgules ? sNom.substr(n2 + 1) : L"";
    std::wstring sBase;
    if (nGenre >= 2) {
      sBase = sP1.size() > 2 ? sP1.substr(2) : L"";
    } else if (nGenre == 1) {
      sBase = sP1;
    }
    if (!bP1Vu) {
      sP1Premier = sP1;
      bP1Vu = true;
    }
    // A name also fills the languages after its own, so a language without one inherits the
    // preceding one. With elements for languages 0 then 1, slot 0 keeps the first and slots 1 and
    // 2 take the second. This depends on ascending order: a lower language coming later overwrites
    // the higher ones.
    for (int l = nLangue; l < 3; ++l) {
      if (nGenre == 0) {
        tabJeu[0][l] = sP1;
        tabJeu[1][l] = bVirgule ? sP2 : sP1;
        tabJeu[2][l] = sP1;
      } else {
        tabJeu[0][l] = s_ConstruitNomDescription(l, sBase, 1);
        tabJeu[1][l] = s_ConstruitNomDescription(l, sBase, bVirgule ? 2 : 1);
        tabJeu[2][l] = nGenre == 1 ? sBase : s_ConstruitNomDescription(l, sBase, 0);
      }
      tabJeu[3][l] = sP3;
      tabBase[l] = sBase;
    }
  }
  // Kind 3 is not entered in the name table. It is attached to the class already registered under
  // its base name, through that class's register word 1. The other class must therefore have its
  // names registered first; if it is not found, no link is made.
  if (nGenre == 3) {
    const std::wstring sNom = sP1Premier.size() > 2 ? sP1Premier.substr(2) : L"";
    auto it = m_tabTypeParNom.find(s_sMappe(sNom.c_str()));
    if (it != m_tabTypeParNom.end() && pclClasse != nullptr) {
      if (CClasseDINOExec* pclAutre = __s_pclClasse(*it->second)) {
        pclAutre->nMotRegistre(1) = reinterpret_cast<std::uintptr_t>(pclClasse);
      }
    }
  } else if (pstType != nullptr) {
    for (int l = 0; l < 3; ++l) {
      for (const std::wstring* ps : {&tabBase[l], &tabJeu[0][l], &tabJeu[1][l]}) {
        const std::wstring sCle = s_sMappe(ps->c_str());
        // emplace lets the first type to claim a name keep it, and names repeated across languages
        // add nothing. The third name set is not a search key.
        if (!sCle.empty()) m_tabTypeParNom.emplace(sCle, pstType);
      }
    }
  }
  if (pclClasse == nullptr) return;
  // The name set here is the raw first part, including the two leading characters for kinds 2 and
  // 3. Once it is not empty, __ChargeNomType stops reading the names again.
  if (pclClasse->clGetNom().bEstVide()) pclClasse->SetNom(sP1Premier.c_str());
  pclClasse->SetNomClasse(tabJeu[0], tabJeu[1], tabJeu[2], tabJeu[3]);
  if (nGenre >= 1) pclClasse->nMotRegistre(0) |= 1;
}

const wchar_t* CGestComposante::vpszGetNomDINO(int nComposante, int nClasse, int nLangue) {
  const int l = s_nLangue(nLangue);
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  CInfoComposante* pclLecteur = __pclLecteur(nComposante);
  CClasseDINOExec* pcl = pclLecteur != nullptr ? pclLecteur->pclGetClasse(nClasse) : nullptr;
  if (pcl == nullptr || l < 0) return L"";
  // ChargeNomClasse locks m_clMutexLecteurs again on the same thread, which works because that
  // mutex is recursive.
  ChargeNomClasse(*pcl);
  return pcl->sGetNom(0, l).c_str();
}

const wchar_t* CGestComposante::vpszGetNomProprieteDINO(int nComposante, int nClasse, int nPropriete, int nLangue) {
  const int l = s_nLangue(nLangue);
  CClasseDINOExec* pcl = nullptr;
  {
    std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
    CInfoComposante* pclLecteur = __pclLecteur(nComposante);
    pcl = pclLecteur != nullptr ? pclLecteur->pclGetClasse(nClasse) : nullptr;
  }
  if (pcl == nullptr || l < 0) return L"";
  // The class builds its elements under its own lock and asks this
  // registry for its names meanwhile: it is asked outside the registry's
  // lock (it lives as long as the registry).
  const STElementDINO* pclElement = pcl->pclGetProprieteLangue(nPropriete, l);
  return pclElement != nullptr ? pclElement->sNom.c_str() : L"";
}

// Low filter bits select the declaration kinds, 0x8 the generic properties and 0x100 the classes,
// so 0x108 visits properties and then classes. A stop from the visitor ends the walk at once, and
// an unsupported language also returns kARRET.
int CGestComposante::veVisiteElementFiltre(IVisiteurElementKL& clVisiteur, int nLangue, unsigned int nFiltre) {
  const int l = s_nLangue(nLangue);
  if (l < 0) return IVisiteurElementKL::kARRET;
  {
    std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
    for (int g = 0; g < kNB_GENRES_DECL; ++g) {
      if ((nFiltre & (1u << g)) == 0) continue;
      for (const STDescElement* pst : m_tabDesc[g][l]) {
        const int e = g == DECL_FONCTION    ? clVisiteur.veVisiteFonction(*pst)
                      : g == DECL_CONSTANTE ? clVisiteur.veVisiteConstante(*pst)
                                            : clVisiteur.veVisiteVariable(*pst);
        if (e == IVisiteurElementKL::kARRET) return e;
      }
    }
    if ((nFiltre & 0x8) != 0) {
      // The pointers are copied so that m_clMutex, which is not recursive, is free during the
      // visits; a visitor that declares a property would otherwise block on it. m_clMutexLecteurs
      // stays held meanwhile.
      std::vector<CGenericProperty*> tab;
      {
        const std::lock_guard<std::mutex> verrou(m_clMutex);
        for (auto& it : m_tabGenerique) tab.push_back(it.second.get());
      }
      for (CGenericProperty* pcl : tab) {
        if (clVisiteur.veVisitePropriete(*pcl) == IVisiteurElementKL::kARRET) return IVisiteurElementKL::kARRET;
      }
    }
  }
  // Classes come after the block that holds the registry lock has closed, as __eVisiteClasses must
  // call them without it.
  return (nFiltre & 0x100) != 0 ? __eVisiteClasses(clVisiteur, l, nFiltre) : 0;
}

int CGestComposante::__eVisiteClasses(IVisiteurElementKL& clVisiteur, int l, unsigned int nFiltre) {
  // A class visited builds its elements under its own lock and asks this
  // registry for its names meanwhile: the classes are listed under the
  // registry's lock and visited outside it (they live as long as the
  // registry).
  std::vector<CClasseDINOExec*> tabClasse;
  {
    std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
    for (const auto& pst : m_tabType) {
      const u16 w = pst->clType.wGetType() & kMASQUE_NULL;
      if (w != kTYPE_OBJET && w != kTYPE_OBJET_2) continue;
      // A class only referred to, never declared, has nothing to visit and
      // does not end the walk.
      CClasseDINOExec* pcl = __s_pclClasse(*pst);
      if (pcl != nullptr && pcl->pstGetClasse() != nullptr) tabClasse.push_back(pcl);
    }
  }
  for (CClasseDINOExec* pcl : tabClasse) {
    if (pcl->eVisiteElementKL(clVisiteur, l, nFiltre) == IVisiteurElementKL::kARRET) return IVisiteurElementKL::kARRET;
  }
  return 0;
}

void CGestComposante::__ChargeDescriptionType() {
  // A class builds under its own lock and asks the registry for its names
  // meanwhile: the classes are taken under the registry's lock and built
  // outside it (they live as long as the registry).
  std::vector<CClasseDINOExec*> tabClasse;
  {
    std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
    for (const auto& pst : m_tabType) {
      // Unlike __eVisiteClasses, this takes type 111 alone, not 133, and does not require a class
      // record.
      if ((pst->clType.wGetType() & kMASQUE_NULL) != kTYPE_OBJET) continue;
      if (CClasseDINOExec* pcl = __s_pclClasse(*pst)) tabClasse.push_back(pcl);
    }
  }
  for (CClasseDINOExec* pcl : tabClasse) pcl->ConstruitDescription();
}

}  // namespace vj
