// The registry's readers of components and its tables of declared functions,
// constants and variables (CGestComposante.h).
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <type_traits>

#include "include/CNomStandard.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringMap.h"
#include "vm/components/CGestComposante.h"
#include "vm/components/CLibShop.h"

namespace vj {

namespace {

// Tri orders the name tables with this value and the lookups search them with it. The two must
// stay the same, or the binary searches in pstCherche and bFourchette would walk a table sorted by
// another rule.
constexpr unsigned int kCOMPARE = 3;  // case and accents ignored
constexpr int kLANGUE_INTERNE_FRANCAIS = 12;
constexpr int kLANGUE_INTERNE_CHINOIS = 4;
constexpr int kCODE_PRODUIT_SANS_31 = 20;

// Indexed by eGenreDeclaration, so the values must follow the order of that enum. The bit marks a
// name as a group of that kind of declaration.
constexpr unsigned int kBIT_GROUPE[kNB_GENRES_DECL] = {STElementKL::kGROUPE_FONCTION, STElementKL::kGROUPE_CONSTANTE,
                                                       STElementKL::kGROUPE_VARIABLE};

// The one is widened to 64 bits before the shift because flags above bit 31 are used, such as
// kBIT(32 + 8). n must lie between 0 and 63.
constexpr u64 kBIT(int n) { return u64{1} << n; }

// Whether the common properties of a component are loaded with it, and
// named on demand.
bool bProprietesComposante(int nComposante) {
  switch (nComposante) {
    case 0: case 1: case 6: case 7: case 21: return true;
    // 36 and 43 have their properties loaded here, yet s_bNommeALaDemande refuses them, so the
    // naming on demand in pszGetNomProprieteDLL and ChargeNomPropriete passes them by.
    case 31: case 36: case 43: return CInformationDLL::ms_nCodeProduitReel != kCODE_PRODUIT_SANS_31;
    default: return false;
  }
}

// The component rules on a description's flags: for a new description
// (bFusion false) or a merge; nEntree is the entry's own low flag word.
u64 nRegleComposante(int nComposante, bool bFusion, u64 nFlags, u64 nEntree) {
  // The recurring rule is that bit 10 of the entry raises bit 13 of the description; the cases are
  // the components that depart from it. For a new description whose entry is 0x400, component 1
  // yields 0x2000 (bit 10 moved), while the default yields 0x2400 (bit 10 kept, bit 13 added).
  // __Ajoute may apply the rule twice to one new function, the second time as a merge, so a case
  // must give the same result when repeated.
  switch (nComposante) {
    case 1:
      if (bFusion) {
        if ((nEntree & kBIT(10)) != 0) nFlags |= kBIT(13);
      } else if ((nFlags & kBIT(10)) != 0) {
        nFlags = (nFlags | kBIT(13)) & ~kBIT(10);
      }
      return nFlags;
    case 31:
      // Here bit 10 is carried over as it is and bit 13 is left alone. A new description needs
      // nothing, since its flags start from the entry's own.
      if (bFusion && (nEntree & kBIT(10)) != 0) nFlags |= kBIT(10);
      return nFlags;
    case 36: case 43: return nFlags;
    case 45:
      // These bits are copied from the entry because a merge first masks the description's flags
      // with kTAB_VALIDITE, which may have dropped them.
      return nFlags | (nEntree & (kBIT(30) | kBIT(31) | kBIT(32)));
    case 51: return nFlags | (nEntree & (kBIT(26) | kBIT(27)));
    case 100:
      if (!bFusion) return nFlags & ~kBIT(29);
      if ((nEntree & kBIT(10)) != 0) nFlags |= kBIT(13);
      return nFlags;
    default:
      if ((nEntree & kBIT(10)) != 0) nFlags |= kBIT(13);
      return nFlags;
  }
}

// Low bits 21 and 25 stay only when the entry has them.
u64 nGardeBits21Et25(u64 nFlags, u64 nEntree) {
  // Works as an AND on the two bits and can't raise either: with both set in nFlags and just bit
  // 21 in nEntree, bit 21 stays and bit 25 goes; with bit 25 in nEntree alone, it stays off.
  const u64 nMasque = kBIT(21) | kBIT(25);
  return (nFlags & ~nMasque) | (nFlags & nEntree & nMasque);
}

// The folding of high flag bits into low ones.
u64 nReplie(u64 n) {
  // The bits read (40, 34, 35, 36) and the bits written (30, 31, 32, 25) don't overlap, so the
  // order of the tests is free and folding twice changes nothing. The high bits stay set.
  if ((n & kBIT(32 + 8)) != 0) n |= kBIT(30);
  if ((n & kBIT(32 + 2)) != 0) n |= kBIT(31);
  if ((n & kBIT(32 + 3)) != 0) n |= kBIT(32);
  if ((n & kBIT(32 + 4)) != 0) n |= kBIT(25);
  return n;
}

const std::wstring& sNom(const STDescElement& st, int nLangue) { return st.tabNom[nLangue]; }

// An index outside the table, negative ones included, gives null, so pstGetDesc can pass on its
// caller's index untested.
const STDescElement* pstA(const std::vector<STDescElement*>& tab, int n) {
  return n >= 0 && static_cast<std::size_t>(n) < tab.size() ? tab[static_cast<std::size_t>(n)] : nullptr;
}

}  // namespace

bool CGestComposante::s_bNommeALaDemande(int nComposante) {
  switch (nComposante) {
    case 0: case 1: case 6: case 7: case 21: return true;
    case 31: return CInformationDLL::ms_nCodeProduitReel != kCODE_PRODUIT_SANS_31;
    default: return false;
  }
}

// ---- names of common properties

const wchar_t* CGestComposante::pszGetNomProprieteDLL(int nComposante, int nPropriete, int nLangue) {
  // A null result means a bad language or no reader for the component. A property that is unknown
  // or has no name in that language gives an empty string instead.
  const int l = s_nLangue(nLangue);
  if (l < 0) return nullptr;
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  CInfoComposante* pcl = __pclLecteur(nComposante);
  if (pcl == nullptr) return nullptr;
  // The properties may have been loaded without their names (bNomsMaintenant false), so the names
  // are read before the lookup.
  if (s_bNommeALaDemande(nComposante)) pcl->ChargeNomPropriete(*this);
  const CCommonProperty* pclPropriete = pcl->pclGetProprieteParNumero(nPropriete);
  const wchar_t* psz = pclPropriete != nullptr ? pclPropriete->pszGetNom(static_cast<ELangueKL>(l)) : nullptr;
  return psz != nullptr ? psz : L"";
}

const wchar_t* CGestComposante::pszGetNomProprieteFamille(eFAMILLEPROP eFamille, int nPropriete, int nLangue) {
  CInfoComposante* pcl = pclGetLecteurFamille(eFamille);
  return pcl != nullptr ? pszGetNomProprieteDLL(pcl->nGetComposante(), nPropriete, nLangue) : nullptr;
}

// Runs its loop once. The flag is raised first, so a nested call under the recursive mutex returns
// at once; from then on __bChargeComposante reads it and names the properties of later components
// as it loads them.
void CGestComposante::ChargeNomPropriete() {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  if (m_bNomsCharges) return;
  m_bNomsCharges = true;
  for (int n = 0; n < kNB_LECTEURS; ++n) {
    if (m_tabLecteur[n] != nullptr && s_bNommeALaDemande(n)) m_tabLecteur[n]->ChargeNomPropriete(*this);
  }
}

// Turns a caller's language into a table index, or -1 if it has none. -1 asks for the current
// internal language: with ms_nLangueInterne at 4 it gives 2, at 12 it gives 0, at another value 1.
// Other numbers out of range, such as -2, are refused, and callers must test for a negative result
// before indexing.
int CGestComposante::s_nLangue(int nLangue) noexcept {
  if (nLangue >= 0 && nLangue < kNB_LANGUE_KL) return nLangue;
  if (nLangue != -1) return -1;
  switch (CInformationDLL::ms_nLangueInterne) {
    case kLANGUE_INTERNE_FRANCAIS: return 0;
    case kLANGUE_INTERNE_CHINOIS: return 2;
    default: return 1;
  }
}

// Gives the key under which a name is stored in m_tabElementKL. Insertion and lookup both pass
// through here, so they agree on the form. STR_pszCreateStandard hands over a buffer that must be
// freed, hence the copy before std::free. An empty result means that there is no usable name.
std::wstring CGestComposante::s_sMappe(const wchar_t* psz) {
  if (psz == nullptr || psz[0] == 0) return {};
  wchar_t* pszMappe = STR_pszCreateStandard(psz);
  if (pszMappe == nullptr) return {};
  std::wstring s(pszMappe);
  std::free(pszMappe);
  return s;
}

// ---- readers

CGestComposante::CImagesTenues::~CImagesTenues() {
  // Gives back the references in the reverse of the order in which they were taken, so the image
  // held last is released first.
  for (auto it = m_tab.rbegin(); it != m_tab.rend(); ++it) dlclose(it->second);
}

// Takes one more reference on the image that contains the address pv, so that it stays mapped
// until this object is destroyed, even after its other holders close it. If the address belongs to
// no known image, nothing is held and nothing is reported.
void CGestComposante::CImagesTenues::Tiens(const void* pv) {
  Dl_info st{};
  if (pv == nullptr || dladdr(pv, &st) == 0 || st.dli_fbase == nullptr || st.dli_fname == nullptr ||
      st.dli_fname[0] == 0) {
    return;
  }
  // (The registry's own image unloads when its last holder closes it.)
  Dl_info stSoi{};
  if (dladdr(reinterpret_cast<const void*>(&CGestComposante::s_nFamilleComposante), &stSoi) != 0 &&
      stSoi.dli_fbase == st.dli_fbase) {
    return;
  }
  // Images are told apart by their load address: several components served by one library share a
  // single reference.
  for (const auto& e : m_tab) {
    if (e.first == st.dli_fbase) return;
  }
  // Only a library loaded already: one more reference on it, nothing run.
  if (void* h = dlopen(st.dli_fname, RTLD_NOW | RTLD_NOLOAD)) m_tab.emplace_back(st.dli_fbase, h);
}

// Finds or makes the reader of component n. An empty slot needs a pfnInfo and gets a new reader; a
// reader still attached is returned as it is and the pfnInfo passed is ignored; a detached one is
// attached to the new function. The reader stays owned by m_tabLecteur.
CInfoComposante* CGestComposante::__pclImporteComposante(int n, PFN_InfoComposante pfnInfo) {
  if (n < 0 || n >= kNB_LECTEURS) return nullptr;
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  if (m_tabLecteur[n] == nullptr) {
    if (pfnInfo == nullptr) return nullptr;
    m_clImages.Tiens(reinterpret_cast<const void*>(pfnInfo));
    // A component that answers INFOCOMPO_BLOC_NOM gets the reader for blocks of names, the others
    // get the plain one. The image is held before this first call into it.
    if (pfnInfo(INFOCOMPO_BLOC_NOM, 0) != nullptr) {
      m_tabLecteur[n] = std::make_unique<CInfoComposanteBloc>(n, pfnInfo);
    } else {
      m_tabLecteur[n] = std::make_unique<CInfoComposante>(n, pfnInfo);
    }
  } else if (m_tabLecteur[n]->pfnGetInfo() == nullptr && pfnInfo != nullptr) {
    // A reader whose library was unloaded reads the one loaded again (the
    // image held: the same one, unless another library now answers for
    // the number, whose image is held as well).
    m_clImages.Tiens(reinterpret_cast<const void*>(pfnInfo));
    // The reader object is kept and just its function changes, so pointers to it, such as those in
    // m_tabLecteurFamille, remain valid.
    m_tabLecteur[n]->SetInfo(pfnInfo);
  }
  return m_tabLecteur[n].get();
}

void CGestComposante::vDetacheComposante(int nComposante, PFN_InfoComposante pfnInfo) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  CInfoComposante* pcl = __pclLecteur(nComposante);
  // The function must be the one the reader uses now. If a second library offered itself for a
  // number already attached, __pclImporteComposante ignored it, and its later detach must not cut
  // off the first.
  if (pcl == nullptr || pfnInfo == nullptr || pcl->pfnGetInfo() != pfnInfo) return;
  // The properties' names, read on demand from the library's entries, are
  // read now, while the library is still there.
  pcl->ChargeNomPropriete(*this);
  pcl->SetInfo(nullptr);
}

// The caller must hold m_clMutexLecteurs, as the slots are filled and their readers attached or
// detached under it. Gives null for a number out of range or an empty slot.
CInfoComposante* CGestComposante::__pclLecteur(int nComposante) {
  return nComposante >= 0 && nComposante < kNB_LECTEURS ? m_tabLecteur[nComposante].get() : nullptr;
}

CInfoComposante* CGestComposante::pclGetLecteurFamille(int eFamille) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  // Family 0 stands for no family: __bChargeComposante doesn't record it, so it is refused here.
  return eFamille > 0 && eFamille < kNB_FAMILLEPROP ? m_tabLecteurFamille[eFamille] : nullptr;
}

bool CGestComposante::vbChargeComposante(CDllDesc* pclDesc, bool bNomsMaintenant, CXError* /*pclErreur*/) {
  if (pclDesc == nullptr) return false;
  return bChargeComposante(pclDesc->vnGetNumero(), pclDesc->vpfnGetInfoComposante(), bNomsMaintenant);
}

// Loads in two steps: __bChargeComposante works under the registry's lock and leaves the classes
// to build in m_tabConstructionDifferee, then they are built here once the lock is released.
bool CGestComposante::bChargeComposante(int nComposante, PFN_InfoComposante pfnInfo, bool bNomsMaintenant) {
  std::vector<STConstructionDifferee> tabConstruction;
  bool b = false;
  {
    std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
    b = __bChargeComposante(nComposante, pfnInfo, bNomsMaintenant);
    // The swap is made under the same lock as the load and leaves the shared list empty, so the
    // next load doesn't build these classes again.
    tabConstruction.swap(m_tabConstructionDifferee);
  }
  // The classes asked to build at once, now that the registry's mutex is
  // given back (they live as long as the registry). One that another
  // thread built meanwhile is left as it is.
  for (const STConstructionDifferee& st : tabConstruction) {
    st.pclClasse->ConstruitDescription(st.pstClasse, this, st.pclLecteur->nGetFormat(), m_bChargeTout, true,
                                       st.pclLecteur);
  }
  return b;
}

bool CGestComposante::__bChargeComposante(int nComposante, PFN_InfoComposante pfnInfo, bool bNomsMaintenant) {
  CInfoComposante* pcl = __pclImporteComposante(nComposante, pfnInfo);
  if (pcl == nullptr) return false;
  // A component is loaded once. The mark is set before the loading itself, so a request for the
  // same component made meanwhile returns here instead of starting over.
  if (pcl->bCharge()) return true;
  pcl->SetCharge();
  // Recorded before the classes and properties, so the family can already be looked up while they
  // load. If two components share a family, the one loaded last answers for it.
  if (pcl->nGetFamille() != 0) m_tabLecteurFamille[pcl->nGetFamille()] = pcl;
  if (pcl->nGetFormat() >= 3) {
    pcl->Initialise();
    // The earlier value is saved and put back, not simply cleared: if one load takes place inside
    // another, the inner one restores true and the outer one goes on deferring its classes.
    const bool bAvant = m_bDiffereConstruction;
    m_bDiffereConstruction = true;
    __ChargeClasses(*pcl, bNomsMaintenant);
    m_bDiffereConstruction = bAvant;
  }
  if (!bProprietesComposante(nComposante)) return true;
  // m_bNomsCharges counts as a request for names, because ChargeNomPropriete has then made its
  // single pass and won't come back for this component.
  pcl->ChargePropriete(*this, this, m_bChargeTout, bNomsMaintenant || m_bNomsCharges);
  return __vbChargeChampComposante(nComposante, pcl->nGetFamille(), pfnInfo);
}

bool CGestComposante::__vbChargeChampComposante(int /*nComposante*/, int /*nFamille*/, PFN_InfoComposante /*pfnInfo*/) {
  return true;
}

const STDescElement* CGestComposante::pstGetFonction(int nComposante, int nPosition) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  CInfoComposante* pcl = __pclLecteur(nComposante);
  // The descriptions are imported on first need, so bImporteFonction must succeed before the
  // reader can be asked for a position.
  if (pcl == nullptr || !pcl->bImporteFonction()) return nullptr;
  return pcl->pstGetFonction(nPosition);
}

int CGestComposante::nGetNbFonctionComposante(int nComposante) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  CInfoComposante* pcl = __pclLecteur(nComposante);
  if (pcl == nullptr) return 0;
  // ptabFonction reports the count through n, which starts at 0. The descriptions themselves
  // aren't imported for this.
  int n = 0;
  pcl->ptabFonction(n);
  return n;
}

// ---- names of entries

const wchar_t* CGestComposante::vpszGetNomFonction(int nComposante, int nPosition, int nLangue) {
  const int l = s_nLangue(nLangue);
  if (l < 0) return L"";
  // Held over both the search and the reading of the name; pstGetFonction takes it again, which
  // the recursive mutex allows. The pointer returned belongs to the description's own string, so
  // the caller mustn't free it.
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  const STDescElement* pst = pstGetFonction(nComposante, nPosition);
  return pst != nullptr ? pst->tabNom[l].c_str() : L"";
}

// ---- names for the other libraries

const wchar_t* CGestComposante::vpszGetNomFonction(const STKLFonction* pstFonction, ELangueKL eLangue) {
  if (pstFonction == nullptr) return L"";
  return vpszGetNomFonction(pstFonction->nComposante, pstFonction->nFonction, static_cast<int>(eLangue));
}

const wchar_t* CGestComposante::vpszGetNomVariable(const STKLVariable* pstVariable, ELangueKL eLangue) {
  const int l = s_nLangue(static_cast<int>(eLangue));
  if (pstVariable == nullptr || l < 0) return L"";
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  CInfoComposante* pcl = __pclLecteur(pstVariable->nComposante);
  if (pcl == nullptr || !pcl->bImporteVariable()) return L"";
  const STDescElement* pst = pcl->pstGetVariableDirect(pstVariable);
  return pst != nullptr ? pst->tabNom[l].c_str() : L"";
}

const wchar_t* CGestComposante::vpszGetNomConstante(const STKLConstante* pstConstante, ELangueKL eLangue) {
  const int l = s_nLangue(static_cast<int>(eLangue));
  if (pstConstante == nullptr || l < 0) return L"";
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  CInfoComposante* pcl = __pclLecteur(pstConstante->nComposante());
  if (pcl == nullptr || !pcl->bImporteConstante()) return L"";
  const STDescElement* pst = pcl->pstGetConstanteDirect(pstConstante);
  return pst != nullptr ? pst->tabNom[l].c_str() : L"";
}

const wchar_t* CGestComposante::vpszGetNomPropriete(const STKLPropriete* pstPropriete, ELangueKL eLangue) {
  if (pstPropriete == nullptr) return L"";
  const wchar_t* psz =
      pszGetNomProprieteDLL(pstPropriete->nComposante, pstPropriete->nPropriete, static_cast<int>(eLangue));
  // Callers of this form get an empty string where pszGetNomProprieteDLL would give null.
  return psz != nullptr ? psz : L"";
}

// ---- compilation information

void CGestComposante::Tri() {
  // Must run after the last _AjouteComposante and before searches by name, since __Ajoute appends
  // at the end of the tables. It changes the index of the declarations, so an index obtained
  // earlier no longer designates the same one. Declarations whose names compare equal come in no
  // fixed order.
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  for (auto& tabGenre : m_tabDesc) {
    for (int l = 0; l < kNB_LANGUE_KL; ++l) {
      std::sort(tabGenre[l].begin(), tabGenre[l].end(), [l](const STDescElement* a, const STDescElement* b) {
        return STR_nCompareW(sNom(*a, l).c_str(), sNom(*b, l).c_str(), kCOMPARE) < 0;
      });
    }
  }
}

void CGestComposante::_AjouteComposante(int nComposante, int nCible, bool bSansNom, u32 nFlagsBas, u32 nFlagsHaut) {
  // nCible indexes tabCible and the validity tables in __Ajoute, so it is checked once here for
  // the three calls.
  if (nCible < 0 || nCible >= kNB_CIBLES) return;
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  CInfoComposante* pcl = __pclLecteur(nComposante);
  if (pcl == nullptr) return;
  pcl->SetAide(pcl->sConvertit(reinterpret_cast<const char*>(pcl->nInfo(INFOCOMPO_AIDE, 0))));
  __Ajoute<STKLFonction>(DECL_FONCTION, *pcl, nCible, bSansNom, nFlagsBas, nFlagsHaut);
  __Ajoute<STKLConstante>(DECL_CONSTANTE, *pcl, nCible, bSansNom, nFlagsBas, nFlagsHaut);
  __Ajoute<STKLVariable>(DECL_VARIABLE, *pcl, nCible, bSansNom, nFlagsBas, nFlagsHaut);
}

namespace {

// The unnamed pointer is never read: its type alone selects the overload, which lets __Ajoute
// fetch the right table from its template parameter.
const STKLFonction* ptabEntree(const CInfoComposante& cl, const STKLFonction*, int& n) { return cl.ptabFonction(n); }
const STKLConstante* ptabEntree(const CInfoComposante& cl, const STKLConstante*, int& n) {
  return cl.ptabConstante(n);
}
const STKLVariable* ptabEntree(const CInfoComposante& cl, const STKLVariable*, int& n) { return cl.ptabVariable(n); }
void Noms(const CInfoComposante& cl, CNomElementComposante& tab, const STKLFonction& st) { cl.vGetNomFonction(tab, st); }
void Noms(const CInfoComposante& cl, CNomElementComposante& tab, const STKLConstante& st) {
  cl.vGetNomConstante(tab, st);
}
void Noms(const CInfoComposante& cl, CNomElementComposante& tab, const STKLVariable& st) { cl.vGetNomVariable(tab, st); }
// The kind is a run-time value here, and variables are the default case, as in the two functions
// that follow.
bool bImporte(CInfoComposante& cl, eGenreDeclaration e, bool bSansNom) {
  switch (e) {
    case DECL_FONCTION: return cl.bImporteFonction(bSansNom);
    case DECL_CONSTANTE: return cl.bImporteConstante(bSansNom);
    default: return cl.bImporteVariable(bSansNom);
  }
}
STDescElement* pstLecteur(const CInfoComposante& cl, eGenreDeclaration e, int n) {
  switch (e) {
    case DECL_FONCTION: return cl.pstGetFonction(n);
    case DECL_CONSTANTE: return cl.pstGetConstante(n);
    default: return cl.pstGetVariable(n);
  }
}
void SetLecteur(CInfoComposante& cl, eGenreDeclaration e, int n, STDescElement* pst) {
  switch (e) {
    case DECL_FONCTION: cl.SetFonction(n, pst); break;
    case DECL_CONSTANTE: cl.SetConstante(n, pst); break;
    default: cl.SetVariable(n, pst); break;
  }
}

}  // namespace

// Brings a component's entries of one kind into the tables. With bSansNom, an entry is matched by
// name with a description from an earlier component and merged into it, or gets a new description;
// otherwise the reader's imported description is used. Then the flags are computed, the reader's
// slot is set, and a new description is listed under its names. The tables are left unsorted.
template <typename TEntree>
void CGestComposante::__Ajoute(eGenreDeclaration eGenre, CInfoComposante& clLecteur, int nCible, bool bSansNom,
                               u32 nFlagsBas, u32 nFlagsHaut) {
  int nNombre = 0;
  const TEntree* ptab = ptabEntree(clLecteur, static_cast<const TEntree*>(nullptr), nNombre);
  if (ptab == nullptr || !bImporte(clLecteur, eGenre, bSansNom)) return;
  // The shift binds before the OR: nFlagsBas 0x1 and nFlagsHaut 0x2 give 0x200000001.
  const u64 nSupplement = u64{nFlagsBas} | u64{nFlagsHaut} << 32;
  const int nComposante = clLecteur.nGetComposante();
  // A merge searches only what was there before this component.
  std::size_t tabAvant[kNB_LANGUE_KL];
  // Without these sizes, two entries of this component with the same name would be merged
  // together, because the loop below adds to the tables it searches.
  for (int l = 0; l < kNB_LANGUE_KL; ++l) tabAvant[l] = m_tabDesc[eGenre][l].size();
  CNomElementComposante tabNom;
  for (int i = 0; i < nNombre; ++i) {
    const TEntree& st = ptab[i];
    const u64 nEntree = st.nFlags;
    // Unless everything is loaded, an entry with a low flag bit in common with m_nMasquePlateforme
    // is left out, and its position in the reader isn't set here.
    if (!m_bChargeTout && (static_cast<u32>(nEntree) & m_nMasquePlateforme) != 0) continue;
    Noms(clLecteur, tabNom, st);
    if (tabNom.empty()) continue;
    STDescElement* pst = nullptr;
    bool bFusion = false;
    if (bSansNom) {
      // The search uses the first name alone, in its own language; a name common to the languages
      // is looked for in table 0.
      const int l = tabNom.front().nLangue == kLANGUE_TOUTES ? 0 : tabNom.front().nLangue;
      const std::wstring& sCherche = tabNom.front().tabNom[l];
      const std::vector<STDescElement*>& tab = m_tabDesc[eGenre][l];
      // A linear scan, as the tables being filled aren't in order yet. It stops at the first
      // match.
      for (std::size_t k = 0; k < tabAvant[l] && pst == nullptr; ++k) {
        if (STR_nCompareW(tab[k]->tabNom[l].c_str(), sCherche.c_str(), kCOMPARE) == 0) pst = tab[k];
      }
      if (pst != nullptr) {
        bFusion = true;
        pst->tabCible[nCible] = &st;
        // A merge keeps just the bits that kTAB_VALIDITE allows for this target, then applies the
        // entry's rules. The other targets keep their entries, but the flags are shared by them.
        u64 n = pst->nFlags & kTAB_VALIDITE[nCible];
        n = nGardeBits21Et25(n, nEntree);
        pst->nFlags = nRegleComposante(nComposante, true, n, nEntree) | nSupplement;
      } else {
        pst = clLecteur.pstNouvelleDescription(tabNom);
      }
    } else {
      pst = pstLecteur(clLecteur, eGenre, i);
      if (pst == nullptr) continue;
    }
    if (!bFusion) {
      // If target 0 is already filled, this entry takes its own slot alone. Otherwise it fills the
      // whole array, so each target has an entry to read until a later component replaces one of
      // them.
      if (nCible != 0 && pst->tabCible[0] != nullptr) {
        pst->tabCible[nCible] = &st;
      } else {
        for (const void*& p : pst->tabCible) p = &st;
      }
      const u64 n = nEntree | kTAB_VALIDITE_DEFAUT[nCible];
      pst->nFlags = nRegleComposante(nComposante, false, n, nEntree) | nSupplement;
      // This is the key that vpstGetConstante searches for. A merge doesn't touch it, so the
      // description keeps its first identifier. The test is made at compile time because
      // nIdentifiant is asked of constants alone.
      if constexpr (std::is_same_v<TEntree, STKLConstante>) pst->nComplement = st.nIdentifiant();
    }
    // A function without bit 9 also serves target 3, whichever target is being filled. Bit 9 is
    // cleared because the description may have it from the target's default validity or from an
    // earlier entry.
    if (eGenre == DECL_FONCTION && (nEntree & kBIT(9)) == 0) {
      pst->tabCible[3] = &st;
      u64 n = pst->nFlags & ~kBIT(9);
      n = nGardeBits21Et25(n, nEntree);
      pst->nFlags = nRegleComposante(nComposante, true, n, nEntree) | nSupplement;
    }
    // Done for merged entries too, so position i of this reader leads to the shared description.
    SetLecteur(clLecteur, eGenre, i, pst);
    // A merged description is already in the tables; listing it again would give duplicates.
    if (!bFusion) {
      for (const STNomElement& stNom : tabNom) {
        if (stNom.nLangue < 0 || stNom.nLangue >= kNB_LANGUE_KL) continue;
        m_tabDesc[eGenre][stNom.nLangue].push_back(pst);
        const std::wstring& s = stNom.tabNom[stNom.nLangue];
        STElementKL* pclElement = __pclGetElementKL(s.c_str(), true);
        // The first description met under a name stays the element's first one, even when later
        // components declare the same name.
        if (pclElement != nullptr && pclElement->tabPremier[eGenre] == nullptr) pclElement->tabPremier[eGenre] = pst;
        __AjouteUnGroupe(s, eGenre);
      }
    }
    // Folded last, because the steps above recompute the flags and could drop the low bits.
    if (!m_bChargeTout) pst->nFlags = nReplie(pst->nFlags);
  }
}

const wchar_t* CGestComposante::pszGetFichierAideEx(const wchar_t* pszNom, const wchar_t* /*pszEnsemble*/) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  // Goes from the name to the function's target 0 entry, then to the component of that entry,
  // whose help text was stored by _AjouteComposante. The text stays owned by the reader, and an
  // unknown function gives an empty string.
  const STDescElement* pst = pstChercheDesc(DECL_FONCTION, pszNom);
  if (pst == nullptr || pst->tabCible[0] == nullptr) return L"";
  const CInfoComposante* pcl = __pclLecteur(static_cast<const STKLFonction*>(pst->tabCible[0])->nComposante);
  return pcl != nullptr ? pcl->sGetAide().c_str() : L"";
}

// ---- elements and groups

STElementKL* CGestComposante::__pclGetElementKL(const wchar_t* pszNom, bool bCree) {
  // The caller must hold the lock, as this may insert into the map. With bCree false an unknown
  // name gives null.
  const std::wstring s = s_sMappe(pszNom);
  if (s.empty()) return nullptr;
  auto it = m_tabElementKL.find(s);
  if (it != m_tabElementKL.end()) return &it->second;
  return bCree ? &m_tabElementKL[s] : nullptr;
}

const STElementKL* CGestComposante::pclGetElementKL(const wchar_t* pszNom) {
  std::lock_guard<std::recursive_mutex> cl(m_clMutexLecteurs);
  const std::wstring s = s_sMappe(pszNom);
  auto it = m_tabElementKL.find(s);
  return it != m_tabElementKL.end() ? &it->second : nullptr;
}

void CGestComposante::__AjouteUnGroupe(const std::wstring& sNom, eGenreDeclaration eGenre) {
  // The group is what precedes the last dot: "A.B.C" gives "A.B", while "ABC" and ".ABC" give
  // none. "A" isn't recorded on account of "A.B.C".
  const std::size_t n = sNom.rfind(L'.');
  if (n == std::wstring::npos || n == 0) return;
  const std::wstring sGroupe = sNom.substr(0, n);
  STElementKL* pcl = __pclGetElementKL(sGroupe.c_str(), true);
  // The bit ensures that a group is listed once for each kind: "A.B" then "A.C", both functions,
  // add "A" a single time.
  if (pcl == nullptr || (pcl->nGroupe & kBIT_GROUPE[eGenre]) != 0) return;
  pcl->nGroupe |= kBIT_GROUPE[eGenre];
  m_tabGroupe[eGenre].push_back(sGroupe);
}

const STElementKL* CGestComposante::vpclGetElementKL(const CNomStandard& clNom) {
  return pclGetElementKL(clNom.pszGetNom());
}

bool CGestComposante::bGroupeExiste(eGenreDeclaration eGenre, const wchar_t* pszNom) {
  const STElementKL* pcl = pclGetElementKL(pszNom);
  return pcl != nullptr && (pcl->nGroupe & kBIT_GROUPE[eGenre]) != 0;
}

// ---- lookups

int CGestComposante::nGetNb(eGenreDeclaration eGenre, int nLangue) const {
  // This lookup and those by index or name below take no lock, so the caller must ensure that no
  // component is being added and no sort is running meanwhile: adding may move a table's storage.
  const int l = s_nLangue(nLangue);
  return l < 0 ? 0 : static_cast<int>(m_tabDesc[eGenre][l].size());
}

const STDescElement* CGestComposante::pstGetDesc(eGenreDeclaration eGenre, int nIndice, int nLangue) const {
  const int l = s_nLangue(nLangue);
  // The index belongs to one language's table. The same index in another language may be another
  // declaration, as the tables are sorted separately.
  return l < 0 ? nullptr : pstA(m_tabDesc[eGenre][l], nIndice);
}

const STDescElement* CGestComposante::pstCherche(eGenreDeclaration eGenre, const wchar_t* pszNom, int nLangue) const {
  const int l = s_nLangue(nLangue);
  if (l < 0 || pszNom == nullptr) return nullptr;
  const std::vector<STDescElement*>& tab = m_tabDesc[eGenre][l];
  // A binary search, valid only once Tri has run. It stops at the first name not below pszNom,
  // which may be a different name, hence the equality test that follows.
  auto it = std::lower_bound(tab.begin(), tab.end(), pszNom, [l](const STDescElement* a, const wchar_t* psz) {
    return STR_nCompareW(sNom(*a, l).c_str(), psz, kCOMPARE) < 0;
  });
  if (it == tab.end() || STR_nCompareW(sNom(**it, l).c_str(), pszNom, kCOMPARE) != 0) return nullptr;
  return *it;
}

const STDescElement* CGestComposante::pstChercheDesc(eGenreDeclaration eGenre, const wchar_t* pszNom) const {
  // The languages are tried in index order, so a name that exists in two of them is resolved in
  // the lower one.
  for (int l = 0; l < kNB_LANGUE_KL; ++l) {
    if (const STDescElement* pst = pstCherche(eGenre, pszNom, l)) return pst;
  }
  return nullptr;
}

namespace {

// A description's entry for a target, or its target-0 entry when that slot
// is empty.
const void* pCible(const STDescElement* pst, int nCible) {
  // Null is accepted for the description, so the two callers below can chain a failed lookup
  // without a test.
  if (pst == nullptr || nCible < 0 || nCible >= CGestComposante::kNB_CIBLES) return nullptr;
  return pst->tabCible[nCible] != nullptr ? pst->tabCible[nCible] : pst->tabCible[0];
}

}  // namespace

const void* CGestComposante::pChercheDescCible(eGenreDeclaration eGenre, const wchar_t* pszNom, int nCible) const {
  return pCible(pstChercheDesc(eGenre, pszNom), nCible);
}

const void* CGestComposante::pGetDescCible(eGenreDeclaration eGenre, int nIndice, int nLangue, int nCible) const {
  return pCible(pstGetDesc(eGenre, nIndice, nLangue), nCible);
}

const STKLFonction* CGestComposante::pstGetFonctionEx(int nIndice, int nLangue) {
  const STDescElement* pst = pstGetDesc(DECL_FONCTION, nIndice, nLangue);
  return pst != nullptr ? static_cast<const STKLFonction*>(pst->tabCible[0]) : nullptr;
}

const STKLConstante* CGestComposante::pstGetConstanteEx(int nIndice, int nLangue) {
  const STDescElement* pst = pstGetDesc(DECL_CONSTANTE, nIndice, nLangue);
  return pst != nullptr ? static_cast<const STKLConstante*>(pst->tabCible[0]) : nullptr;
}

const STKLVariable* CGestComposante::pstGetVariableEx(int nIndice, int nLangue) {
  const STDescElement* pst = pstGetDesc(DECL_VARIABLE, nIndice, nLangue);
  const auto* pstEntree = pst != nullptr ? static_cast<const STKLVariable*>(pst->tabCible[0]) : nullptr;
  // A variable marked unavailable is hidden as if the index had no entry, though nGetNb still
  // counts it.
  return pstEntree != nullptr && pstEntree->nEtat != STKLVariable::kINDISPONIBLE ? pstEntree : nullptr;
}

bool CGestComposante::bChercheFonction(const wchar_t* pszNom, const STKLFonction*& pstEntree,
                                       int& nIdentifiant) {
  for (int l = 0; l < kNB_LANGUE_KL; ++l) {
    const STDescElement* pst = pstCherche(DECL_FONCTION, pszNom, l);
    // A description with an empty target 0 doesn't end the search; the next language is tried. The
    // outputs are untouched when the result is false.
    if (pst == nullptr || pst->tabCible[0] == nullptr) continue;
    pstEntree = static_cast<const STKLFonction*>(pst->tabCible[0]);
    nIdentifiant = pstEntree->nFonction;
    return true;
  }
  return false;
}

bool CGestComposante::bChercheConstante(const wchar_t* pszNom, const STKLConstante*& pstEntree) {
  for (int l = 0; l < kNB_LANGUE_KL; ++l) {
    const STDescElement* pst = pstCherche(DECL_CONSTANTE, pszNom, l);
    if (pst == nullptr || pst->tabCible[0] == nullptr) continue;
    pstEntree = static_cast<const STKLConstante*>(pst->tabCible[0]);
    return true;
  }
  return false;
}

bool CGestComposante::bChercheVariable(const wchar_t* pszNom, const STKLVariable*& pstEntree) {
  for (int l = 0; l < kNB_LANGUE_KL; ++l) {
    const STDescElement* pst = pstCherche(DECL_VARIABLE, pszNom, l);
    if (pst == nullptr || pst->tabCible[0] == nullptr) continue;
    pstEntree = static_cast<const STKLVariable*>(pst->tabCible[0]);
    // The result is still true with a null entry: the name is known but the variable is
    // unavailable. The caller must test the pointer as well as the result.
    if (pstEntree->nEtat == STKLVariable::kINDISPONIBLE) pstEntree = nullptr;
    return true;
  }
  return false;
}

const STDescElement* CGestComposante::vpstGetConstante(std::uintptr_t nIdentifiant) {
  // Scans the table of language 0 from end to end, so a constant with no name in that language
  // isn't found. The order of the table doesn't matter, so this works before Tri too.
  for (const STDescElement* pst : m_tabDesc[DECL_CONSTANTE][0]) {
    if (pst->nComplement == nIdentifiant) return pst;
  }
  return nullptr;
}

// Finds the indexes, both ends included, of the names that begin with the prefix. Sorting puts
// them side by side, so a binary search finds one of them and the ends are then widened. With AB,
// ABC, ABD, B and the prefix "AB", the first middle is 1, a match, which widens to 0 and 2. The
// table must have been sorted by Tri, and the outputs are left alone when nothing matches.
bool CGestComposante::bFourchette(eGenreDeclaration eGenre, const wchar_t* pszPrefixe, int& nPremier, int& nDernier,
                                  int nLangue) const {
  const int l = s_nLangue(nLangue);
  if (l < 0 || pszPrefixe == nullptr) return false;
  const std::vector<STDescElement*>& tab = m_tabDesc[eGenre][l];
  if (tab.empty()) return false;
  const int nLongueur = static_cast<int>(std::wcslen(pszPrefixe));
  auto nCompare = [&](int i) {
    return STR_nNCompare(sNom(*tab[static_cast<std::size_t>(i)], l).c_str(), pszPrefixe, nLongueur, kCOMPARE);
  };
  int nBas = 0;
  int nHaut = static_cast<int>(tab.size()) - 1;
  int nTrouve = -1;
  while (nBas <= nHaut) {
    // Written as an offset from nBas so that the sum of two large indexes can't overflow an int.
    const int nMilieu = nBas + (nHaut - nBas) / 2;
    const int n = nCompare(nMilieu);
    if (n == 0) {
      nTrouve = nMilieu;
      break;
    }
    if (n < 0) {
      nBas = nMilieu + 1;
    } else {
      nHaut = nMilieu - 1;
    }
  }
  if (nTrouve < 0) return false;
  nPremier = nDernier = nTrouve;
  while (nPremier > 0 && nCompare(nPremier - 1) == 0) --nPremier;
  while (nDernier + 1 < static_cast<int>(tab.size()) && nCompare(nDernier + 1) == 0) ++nDernier;
  return true;
}

}  // namespace vj
