// Names reached indirectly: the indirection operator (a name computed at
// run time, with a kind that says what is meant), the direct references a
// treatment carries (resolved once per frame and kept), the controls the
// instructions push by name, and the object a component pushes.
//
// Indirection kinds: -1 the element enumerator of the user-rights
// component; 0 any element (then the path lookup); 1, 2, 7 a control; 3 a
// data file; 4 a control, then the path lookup, then "_Onglet" names; 5 a
// variable, then the path lookup; 6 an item "file.item"; 8 a connection;
// 9 a link; 10 a query parameter "query.parameter"; any other: as 0
// without its path lookup.
//
// Direct references, by kind (operands: FormatCode.h): 0 data file, 1
// link, 2 item, 3 project global, 4 connection, 5 query parameter, 6 any
// element, 7 collection variable, 8 to 11 items of data-source variables
// (a local, a collection variable, a global, another reference), 16 a
// bilingual project global, 17 a bilingual collection variable, 18 a
// static member; any other is code newer than the machine.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "include/IObjetAPCode.h"
#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CAccesElement.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CValeurExterne.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CDescriptionLiaison.h"
#include "vm/objects/ICDescriptionElement.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CParametreAny.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

namespace {

// Type codes of stack slots as __pclGetIndirection tells them apart: the two text codes on top
// mean a property path, kTYPE_DINO a component object, and kTYPE_I4 a kind that can be read
// without conversion.
constexpr u16 kTYPE_I4 = 8;
constexpr u16 kTYPE_DSTRW = 16;
constexpr u16 kTYPE_DSTRA = 19;
constexpr u16 kTYPE_DINO = 111;
// Which sort of query element __bGetQBElem is asked for; the indirection kinds 3, 9 and 8 and the
// direct reference kinds 0, 1 and 4 map to these three in that order.
constexpr int kQB_FICHIER = 0;
constexpr int kQB_LIAISON = 2;
constexpr int kQB_CONNEXION = 6;
constexpr int kLIEU_REFERENCE_DIRECTE = 22;      // an unknown kind of the five-word form
constexpr int kLIEU_REFERENCE_DIRECTE_C10 = 21;  // of the three-word form

// A copy of a name for the frame's cache (freed there with free()).
wchar_t* pszCopieCache(const std::wstring& s) {
  // One more character than the length, so the terminator is copied too: a name of 5 characters
  // takes 6 wchar_t. Null when memory runs out; the caller then just leaves the name out of the
  // cache.
  auto* psz = static_cast<wchar_t*>(std::malloc((s.size() + 1) * sizeof(wchar_t)));
  if (psz == nullptr) return nullptr;
  std::wmemcpy(psz, s.c_str(), s.size() + 1);
  return psz;
}

// True when the name holds a point, a colon or an opening bracket: "Client.Nom" is complex,
// "Client" is simple. Only simple names use the frame's cache of indirections or can raise the
// performance warning.
bool bNomComplexe(const std::wstring& s) { return s.find_first_of(L".:[") != std::wstring::npos; }

// A bilingual name: the written form and its other-language form.
class CNomBilingue final : public CNomStandardPile {
 public:
  // The other form is kept as a bare pointer, not copied, so its text must outlive this object. A
  // null written form becomes an empty name.
  CNomBilingue(const wchar_t* pszNom, const wchar_t* pszAutre)
      : CNomStandardPile(pszNom != nullptr ? pszNom : L""), m_pszAutre(pszAutre) {}
  const wchar_t* pszGetAutre() const { return m_pszAutre != nullptr ? m_pszAutre : L""; }

 private:
  const wchar_t* m_pszAutre;
};

}  // namespace

// Looks a name up by kind and hands back one reference in pclResultat. False means the lookup
// failed; true with a null pclResultat means that nothing bears the name, and the callers turn
// that into their own "unknown element" error. A caller must therefore test both, and release
// pclResultat even after false, as a failed lookup may have left an object there.
bool CVM::__bChercheElementIndirection(const wchar_t* pszNom, CGeneriqueObjet*& pclResultat, int nType,
                                       signed char bSignaleWarning) {
  // The caller's variable is taken as owning a reference, so an object left in it is released
  // before the new search.
  if (pclResultat != nullptr) {
    pclResultat->vRelease();
    pclResultat = nullptr;
  }
  const std::wstring sNom(pszNom != nullptr ? pszNom : L"");
  // Searches the controls and moves the reference found into pclResultat. The answers of
  // veGetChamp are used as follows: 0 found, 2 failed with an error, anything else not found.
  const auto Champ = [&](signed char bParent) {
    CXPtr_vRelease<CGeneriqueObjet> clChamp;
    const int e = veGetChamp(clChamp, sNom.c_str(), bParent);
    if (pclResultat != nullptr) pclResultat->vRelease();
    pclResultat = clChamp.pDetache();
    return e;
  };
  switch (nType) {
    case 0: {
      if (!__bChercheElementFiltre(sNom.c_str(), pclResultat, 0x2F)) return false;
      if (pclResultat != nullptr) {
        // The warning needs the caller's consent, a simple name and the agreement of the macro; it
        // does not change the outcome, as the element found is returned all the same.
        if (bSignaleWarning != 0 && !bNomComplexe(sNom) && AppelMacro_bWarningPerformanceUniqueCode(6006)) {
          _CXErrorModule0 clWarning;
          clWarning.SetUserError(&gstMyModuleInfo0, ERR_VM_WARNING_INDIRECTION);
          SignaleWarningExecutionCodeCourant(&clWarning);
        }
        return true;
      }
      return __bChercheElementEtendu(sNom.c_str(), pclResultat, 0x33);
    }
    case 1: case 2: case 7:
      // Only 2 is a failure. A control that was not found gives true with a null result, in line
      // with the other kinds.
      return Champ(0) != 2;
    case 3:
      return __bGetQBElem(sNom.c_str(), kQB_FICHIER, pclResultat);
    case 4: {
      // Three attempts in order: the control itself, the path lookup, then __piGetSpecial. Each is
      // made only when the one before found nothing, and an error in the first two stops the
      // search.
      const int e = Champ(0);
      if (e == 2) return false;
      if (e == 0) return true;
      if (!__bChercheElementEtendu(sNom.c_str(), pclResultat, 0x22)) return false;
      if (pclResultat == nullptr) pclResultat = __piGetSpecial(sNom.c_str());
      return true;
    }
    case 5:
      if (!__bGetVariable(sNom.c_str(), pclResultat, 0x30)) return false;
      if (pclResultat != nullptr) return true;
      return __bChercheElementEtendu(sNom.c_str(), pclResultat, 0x31);
    case 6: {
      // The file part is a string of its own size.
      const std::size_t nPoint = sNom.find(L'.');
      if (nPoint == std::wstring::npos) return false;
      // The cut is at the first point: "Client.Nom" gives file "Client" and item "Nom", while
      // "A.B.C" gives "A" and "B.C".
      return __bGetQBItem(sNom.substr(0, nPoint).c_str(), sNom.c_str() + nPoint + 1, 0, pclResultat);
    }
    case 8:
      return __bGetQBElem(sNom.c_str(), kQB_CONNEXION, pclResultat);
    case 9:
      return __bGetQBElem(sNom.c_str(), kQB_LIAISON, pclResultat);
    case 10: {
      const std::size_t nPoint = sNom.find(L'.');
      // Without a point there is no parameter to name: the result stays null and the caller
      // reports the name as unknown.
      if (nPoint == std::wstring::npos) return true;
      // The query context has to be there before the parameter is built, since the new object is
      // given m_pclContexteQB. The parameter is not looked up here, only described by its two
      // names.
      if (!__bVerifieContexteQB(1)) return false;
      pclResultat = new CParametreRequete(sNom.substr(0, nPoint).c_str(), sNom.c_str() + nPoint + 1, m_pclContexteQB);
      return true;
    }
    default:
      return __bChercheElementFiltre(sNom.c_str(), pclResultat, 0x2F);
  }
}

// Takes two slots, the name or object below and the kind or path on top, and returns an object
// whose one reference belongs to the caller. Success removes both slots. After a null return the
// lower slot is still on the stack, and the upper one too if the failure came before the kind was
// popped, so callers can't count on a fixed depth then.
CGeneriqueObjet* CVM::__pclGetIndirection() {
  if (m_pclSommetPile - m_pclDebutPile < 2) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INDIRECTION_OBJET);
    return nullptr;
  }
  // m_pclSommetPile points to the first free slot, so the top value is one below it.
  CSLevel* pclSommet = m_pclSommetPile - 1;
  // The mask drops bit 0x100 before the type is compared: a slot of type 0x110 gives 0x10, which
  // is 16, and is treated as text like a plain 16.
  const u16 wSommet = static_cast<u16>(pclSommet->wGetType() & 0xFEFF);
  // 1. A property path applied to the object below.
  if (wSommet == kTYPE_DSTRW || wSommet == kTYPE_DSTRA) {
    // The object comes with a reference that this function must give back on each failing exit
    // below, or pass on to the next step of the path.
    CGeneriqueObjet* pclObjet = (pclSommet - 1)->pclCreeObjet();
    if (pclObjet == nullptr) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INDIRECTION_OBJET);
      return nullptr;
    }
    CXYString<wchar_t> clChemin;
    if (pclSommet->eGetStringAU(clChemin, &m_clErreur) != 0) {
      pclObjet->vRelease();
      return nullptr;
    }
    const wchar_t* pszChemin = clChemin.pszGet() != nullptr ? clChemin.pszGet() : L"";
    CDescriptionProprieteLiaison clDescription;
    // The path is cut into names with one operator each; a path that cannot be cut is reported
    // whole as an unknown element.
    if (!clDescription.bDecoupeNomPropriete(pszChemin)) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_INCONNU, pszChemin);
      pclObjet->vRelease();
      return nullptr;
    }
    const CDescriptionProprieteLiaison::STChemin& stChemin = clDescription.stGetSource();
    for (int i = 0; i < stChemin.nGetNbElement(); ++i) {
      const std::wstring& s = stChemin.tabNom[static_cast<std::size_t>(i)];
      // An empty name ends the walk early, and the object reached so far is the result.
      if (s.empty()) break;
      const CNomStandardPile clNom(s.c_str());
      // The sub-element is fetched before its parent is released, as the parent has to be alive to
      // answer. For a path of two names the loop releases the starting object, then the first
      // sub-element, and returns the second.
      CGeneriqueObjet* pclSuivant = pclObjet->vpclGetSousElementGenerique(
          clNom, static_cast<EOperateurPropriete>(stChemin.tabOperateur[static_cast<std::size_t>(i)]), this,
          &m_clErreur);
      pclObjet->vRelease();
      if (pclSuivant == nullptr) return nullptr;
      pclObjet = pclSuivant;
    }
    bDepileNiveau(2);
    return pclObjet;
  }
  // 2. A component object whose base object describes its elements
  // resolves the slot below it; otherwise the general form follows.
  if (pclSommet->wGetTypeMasque() == kTYPE_DINO) {
    STObjetDerriere<CObjetDINO> st = pclSommet->pclAsCObjetDINO(this, &m_clErreur);
    if (st.pclObjet == nullptr) return nullptr;
    // The object behind the slot may no longer be usable, so it is checked before its component is
    // asked for anything.
    if (CObjetDINO::s_eVerifieValidite(st.pclObjet, &m_clErreur) != CObjetDINO::kOBJET_VALIDE) return nullptr;
    IObjetComposante* piComposante = st.pclObjet->vpiGetObjetComposante();
    IObjetBase* piBase = piComposante != nullptr ? piComposante->vpiGetObjetBase() : nullptr;
    ICDescriptionElement* piDescription = piBase != nullptr ? piBase->vpiGetICDescriptionElement() : nullptr;
    if (piDescription != nullptr) {
      // The slot below is handed over as it stands, and both slots are popped only after the call,
      // once an element has been found. The base object is released whatever the answer.
      CGeneriqueObjet* pcl = piDescription->vpclResoutElement(pclSommet - 1, this, &m_clErreur);
      piBase->vRelease();
      if (pcl != nullptr) bDepileNiveau(2);
      return pcl;
    }
    if (piBase != nullptr) piBase->vRelease();
  }
  // 3. The kind, popped: a value it owns (a text read as the kind, or what
  // its preparation made) is freed, not left above the top for the next
  // push to forget.
  int nType = 0;
  // An integer slot is read directly. Any other type is first prepared as a value and then
  // converted, and a failure of either step ends the call with the kind still on the stack.
  if (wSommet == kTYPE_I4) {
    nType = pclSommet->Lit<i32>();
  } else if (pclSommet->ePrepareValeur(0, this, &m_clErreur) == 0 || !pclSommet->bGetIntDirect(nType, 0, &m_clErreur)) {
    return nullptr;
  }
  if (pclSommet->bProprietaire()) pclSommet->PurgeEtVide(this);
  // From here the name is the top slot, which is why the later exits with a result pop one slot
  // and not two.
  --m_pclSommetPile;
  CSLevel* pclNom = m_pclSommetPile - 1;
  if (!pclNom->bPrepareObjetOuValeur(this, &m_clErreur, 0, nullptr)) return nullptr;
  CXYString<wchar_t> clNom;
  const int eLecture = pclNom->eGetStringAU(clNom, nullptr);
  if (eLecture == 1) return nullptr;
  if (eLecture != 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INDIRECTION_OBJET);
    return nullptr;
  }
  // 4. Only a name without any character is empty: blanks are trimmed at
  // the end only, and a name of blanks is looked up empty.
  std::wstring sNom(clNom.pszGet() != nullptr ? clNom.pszGet() : L"");
  if (sNom.empty()) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_INDIRECTION_VIDE);
    return nullptr;
  }
  while (!sNom.empty() && sNom.back() == L' ') sNom.pop_back();
  // 5. The element enumerator of the user-rights component.
  if (nType == kINDIRECTION_DROITS) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_INCONNU, sNom.c_str());
    return nullptr;
  }
  // 6. The frame's cache of simple names.
  CCodeExec* pclFrame = m_pclCodeExec;
  // Complex names are left out of the cache and resolved again at each use.
  const bool bCache = pclFrame != nullptr && !bNomComplexe(sNom);
  if (bCache) {
    // The cache is keyed by name and kind together, so the same name asked for as a control and as
    // a variable gives two entries. The object found comes with a reference: it is returned to the
    // caller or released below.
    if (CGeneriqueObjet* pcl = pclFrame->piChercheDerniereIndirection(sNom.c_str(), nType)) {
      switch (pcl->veVerifieDisponibilite(this, &m_clErreur)) {
        case 0:
          bDepileNiveau(1);
          return pcl;
        // The check itself failed: its error is kept and no new search is made.
        case 2:
          pcl->vRelease();
          return nullptr;
        // The cached object can no longer be used. That is no error for the program, so m_clErreur
        // is cleared and the name is searched afresh as if it had not been cached.
        default:
          pcl->vRelease();
          m_clErreur.RAZ();
          break;
      }
    }
  }
  // 7.
  CGeneriqueObjet* pclResultat = nullptr;
  if (!__bChercheElementIndirection(sNom.c_str(), pclResultat, nType, 1)) {
    if (pclResultat != nullptr) pclResultat->vRelease();
    return nullptr;
  }
  if (pclResultat == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_INCONNU, sNom.c_str());
    return nullptr;
  }
  if (bCache) {
    // The frame takes over the copied text and frees it later. Without memory for the copy the
    // indirection still succeeds; only the next use pays for a new search.
    if (wchar_t* psz = pszCopieCache(sNom)) pclFrame->AjouteDerniereIndirection(psz, nType, pclResultat);
  }
  bDepileNiveau(1);
  return pclResultat;
}

// Resolves a name for a caller outside the stack and, if pclValeur is given, reads the element's
// value into it. With a null pclValeur the call only tells whether the element exists. The stack
// is not used for the name or the kind, and no performance warning is asked for.
bool CVM::bIndirection(const wchar_t* pszNom, unsigned int nType, CAny* pclValeur, CXError* pclErreur) {
  CGeneriqueObjet* pcl = nullptr;
  if (!__bChercheElementIndirection(pszNom, pcl, static_cast<int>(nType), 0)) {
    if (pcl != nullptr) pcl->vRelease();
    // The search writes its error to m_clErreur, so it is copied for the caller unless the caller
    // passed that same object.
    if (pclErreur != nullptr && pclErreur != &m_clErreur) *pclErreur = m_clErreur;
    return false;
  }
  if (pcl == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_INCONNU, pszNom != nullptr ? pszNom : L"");
    }
    return false;
  }
  bool b = true;
  if (pclValeur != nullptr) b = pcl->vbEmpileAny(*pclValeur, 0, this, pclErreur != nullptr ? pclErreur : &m_clErreur);
  pcl->vRelease();
  return b;
}

// ---- Direct references ------------------------------------------------------------------------

CGeneriqueObjet* CVM::__piGetElementDirect(int nIndice) {
  // Same resolution as the C10 variant below; only the number of words per table entry differs,
  // and it must match the form in which the treatment's code was written.
  return __piResoutElementDirect(nIndice, static_cast<int>(formatcode::kMOTS_REFERENCE_DIRECTE), 0);
}

CGeneriqueObjet* CVM::__piGetElementDirect32_C10(int nIndice) {
  return __piResoutElementDirect(nIndice, static_cast<int>(formatcode::kMOTS_REFERENCE_DIRECTE_C10), 0);
}

// Resolves entry nIndice of the running treatment's table and keeps the object in the frame. The
// pointer returned is borrowed: the frame's slot holds the reference, so callers must not release
// it, unlike the result of __pclGetIndirection. nMots is the entry size and nProfondeur counts the
// references followed so far by kind 11.
CGeneriqueObjet* CVM::__piResoutElementDirect(int nIndice, int nMots, int nProfondeur) {
  CCodeExec* pclFrame = m_pclCodeExec;
  CCodeTraitement* pclTraitement = pclFrame != nullptr ? pclFrame->m_pclTraitement : nullptr;
  // The frame's cache has one slot per reference, so its size is also the bound for the index.
  if (pclTraitement == nullptr || nIndice < 0 || nIndice >= pclFrame->nGetNbCacheDirect()) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    return nullptr;
  }
  // 1, 4. An object found already is tested at each use.
  const auto Verifie = [&](CGeneriqueObjet* pcl) -> CGeneriqueObjet* {
    return pcl->veVerifieDisponibilite(this, &m_clErreur) == 0 ? pcl : nullptr;
  };
  // A hit skips the reading of the entry. If the object is unavailable this time the answer is
  // null, but the slot keeps it and the next use tests it again.
  if (CGeneriqueObjet* pcl = pclFrame->pclGetCacheDirect(nIndice)) return Verifie(pcl);
  // 2. The entry, read from the code.
  CCodeTraitement::STReferenceDirecte st;
  if (!pclTraitement->bGetReferenceDirecte(nIndice, static_cast<u32>(nMots), st, &m_clErreur)) return nullptr;
  const auto Nom = [&](int k) { return st.tabNom[k] != nullptr ? st.tabNom[k] : L""; };
  const auto CodeInvalide = [&]() -> CGeneriqueObjet* {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    return nullptr;
  };
  // The item of a data-source variable.
  const auto RubriqueSDD = [&](CGeneriqueObjet* pclSource, bool& bEchec) -> CGeneriqueObjet* {
    // Taken as failed until the item has been created, so a missing source leaves bEchec true and
    // goes out through the common failure path.
    bEchec = true;
    if (pclSource == nullptr) return CodeInvalide();
    CXPtr_vRelease<CGeneriqueObjet> clRubrique;
    bEchec = !__bCreeRubriqueSDD(pclSource, Nom(1), clRubrique);
    return clRubrique.pDetache();
  };
  CGeneriqueObjet* pclObjet = nullptr;
  bool bEchec = false;
  const bool bCinqMots = nMots == static_cast<int>(formatcode::kMOTS_REFERENCE_DIRECTE);
  switch (st.nGenre) {
    case 0: bEchec = !__bGetQBElem(Nom(0), kQB_FICHIER, pclObjet); break;
    case 1: bEchec = !__bGetQBElem(Nom(0), kQB_LIAISON, pclObjet); break;
    case 2: bEchec = !__bGetQBItem(Nom(0), Nom(1), 1, pclObjet); break;
    case 3: case 16: {
      // The operands swap roles: kind 3 has its only name in operand 0, while kind 16 has the
      // written form in operand 1 and the other-language form in operand 0.
      const CNomBilingue clNom(st.nGenre == 3 ? Nom(0) : Nom(1), st.nGenre == 3 ? nullptr : Nom(0));
      pclObjet = __piGetVarGloContexte(clNom, kFILTRE_PARENT);
      if (pclObjet == nullptr) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_COLLECTION, clNom.pszGetNom());
        m_clErreur.AddDebugMessageNoFormat(L"Projet");
        bEchec = true;
      }
      break;
    }
    case 4: bEchec = !__bGetQBElem(Nom(0), kQB_CONNEXION, pclObjet); break;
    case 5:
      if (!__bVerifieContexteQB(1)) {
        bEchec = true;
        break;
      }
      pclObjet = new CParametreRequete(Nom(0), Nom(1), m_pclContexteQB);
      break;
    case 6:
      // The general search of kind 0, without the performance warning. Here an element that is not
      // found is a failure too, so the error is set at once.
      if (!__bChercheElementIndirection(Nom(0), pclObjet, 0, 0)) {
        bEchec = true;
      } else if (pclObjet == nullptr) {
        m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_INCONNU, Nom(0));
        bEchec = true;
      }
      break;
    case 7: {
      const CNomStandardPile clNom(Nom(0));
      const CNomStandardPile clCollection(Nom(1));
      // The variable is operand 0 and its collection operand 1, but __piGetVariableCollection
      // takes the collection first.
      pclObjet = __piGetVariableCollection(clCollection, clNom);
      bEchec = pclObjet == nullptr;
      break;
    }
    case 8: case 9: case 10: {
      CGeneriqueObjet* pclSource = nullptr;
      const int n = static_cast<int>(st.tabIndice[0]);
      if (st.nGenre == 8) {
        // An index outside the table leaves pclSource null, which RubriqueSDD reports as an
        // invalid module. The same holds for the two variable tables below.
        if (n >= 0 && n < pclFrame->nGetNbVariableLocale()) pclSource = pclFrame->pclGetVariableLocale(n);
      } else {
        CGestVar* pclGestVar = st.nGenre == 9 ? pclFrame->vpclGetGestVarCol(&m_clErreur) : m_pclGestVar;
        if (pclGestVar != nullptr && n >= 0 && n < pclGestVar->nGetNbVariable()) pclSource = pclGestVar->pclGetVariable(n);
      }
      pclObjet = RubriqueSDD(pclSource, bEchec);
      break;
    }
    case 11: {
      // The chain of references must end: one that comes back to itself
      // (or goes deeper than the table) is damaged code.
      const int nAutre = static_cast<int>(st.tabIndice[0]);
      // The first test catches only an entry that names itself; the depth catches longer rings.
      // With 4 slots and entries 1 and 2 naming each other, the calls at depths 0 to 3 go on and
      // the one at depth 4 is refused.
      if (nAutre == nIndice || nProfondeur >= pclFrame->nGetNbCacheDirect()) return CodeInvalide();
      // The source is resolved through its own slot, so it is cached for later uses and its
      // reference stays with the frame: nothing to release here.
      CGeneriqueObjet* pclSource = __piResoutElementDirect(nAutre, nMots, nProfondeur + 1);
      if (pclSource == nullptr) return nullptr;
      pclObjet = RubriqueSDD(pclSource, bEchec);
      break;
    }
    case 17: case 18: {
      if (!bCinqMots) return CodeInvalide();
      // Both operands are name entries of the same table.
      CCodeTraitement::STReferenceDirecte st1, st2;
      if (!pclTraitement->bGetReferenceDirecte(static_cast<int>(st.tabIndice[0]), static_cast<u32>(nMots), st1,
                                               &m_clErreur) ||
          !pclTraitement->bGetReferenceDirecte(static_cast<int>(st.tabIndice[1]), static_cast<u32>(nMots), st2,
                                               &m_clErreur)) {
        return nullptr;
      }
      // In both entries operand 1 is the written form and operand 0 the other-language form, as
      // for kind 16. The first name is the collection or the class, the second the variable or the
      // member.
      const CNomBilingue clPremier(st1.tabNom[1], st1.tabNom[0]);
      const CNomBilingue clSecond(st2.tabNom[1], st2.tabNom[0]);
      if (st.nGenre == 17) {
        pclObjet = __piGetVariableCollection(clPremier, clSecond);
        bEchec = pclObjet == nullptr;
        break;
      }
      CContexteExecution* pclContexte = pclGetContexteExecution();
      CKLCommunClass* pclClasse =
          pclContexte != nullptr ? pclContexte->pclGetClasse(clPremier.pszGetNom(), this, &m_clErreur) : nullptr;
      if (pclClasse == nullptr) {
        // The general error is set only when the class lookup left none, so a more precise one is
        // not overwritten.
        if (m_clErreur.nGetUserErrorCode() == 0) {
          m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, clPremier.pszGetNom());
        }
        return nullptr;
      }
      // A missing member is no error of its own: the slot stays empty.
      pclObjet = __pclGetMembreStatique(pclClasse, clSecond);
      break;
    }
    default: {
      const bool bConnu = bCinqMots ? st.nGenre <= 18 : st.nGenre <= 11;
      // Kinds 12 to 15 count as newer code in both forms. Kind 19 does so in the five-word form,
      // and the place code passed on tells which of the two forms was being read.
      if (!bConnu || (st.nGenre >= 12 && st.nGenre <= 15)) {
        CMainVM::RemplitErreurCPLRecente(&m_clErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                         static_cast<int>(pclTraitement->nGetVersionCode()),
                                         bCinqMots ? kLIEU_REFERENCE_DIRECTE : kLIEU_REFERENCE_DIRECTE_C10);
        return nullptr;
      }
      return CodeInvalide();
    }
  }
  // 3. The slot takes over the reference of a successful resolution.
  if (bEchec) {
    if (pclObjet != nullptr) pclObjet->vRelease();
    return nullptr;
  }
  // Nothing is stored for an empty result, so a static member missing now is searched again at the
  // next use.
  if (pclObjet == nullptr) return nullptr;
  // From here the frame owns the object. It is stored before the availability test, so an object
  // that is unavailable today stays in the slot.
  pclFrame->bSetCacheDirect(nIndice, pclObjet);
  return Verifie(pclObjet);
}

// ---- Elements of the embedding interface ------------------------------------------------------

int CVM::__nGetElement(CAccesElement& clAcces, IObjetAPCode* piObjet, CXError* pclErreur) {
  // 1. The object whose code runs, for the call.
  IObjetAPCode* piAvant = m_piObjetAPCode;
  // The running object is replaced for the whole call; each return below goes through Fin, which
  // puts the former one back. A new exit must do the same.
  SetObjetAPCode(piObjet);
  const auto Fin = [&](int n) {
    SetObjetAPCode(piAvant);
    return n;
  };
  // Needed for bGetElement, which is given no error object and so reports in m_clErreur. The later
  // steps write straight to pclErreurPas.
  const auto CopieErreur = [&]() {
    if (pclErreur != nullptr && pclErreur != &m_clErreur) *pclErreur = m_clErreur;
  };
  CXError* pclErreurPas = pclErreur != nullptr ? pclErreur : &m_clErreur;
  // 2. The element, keywords first.
  CGeneriqueObjet* pcl = nullptr;
  if (!bGetElement(nullptr, clAcces.m_pszNom, pcl, kFILTRE_MOT_SPECIAL)) {
    if (pcl != nullptr) pcl->vRelease();
    CopieErreur();
    return Fin(CAccesElement::kELEMENT_INACCESSIBLE);
  }
  if (pcl == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INCONNU,
                              clAcces.m_pszNom != nullptr ? clAcces.m_pszNom : L"");
    }
    return Fin(CAccesElement::kELEMENT_INCONNU);
  }
  // 3. Indices, or the text key as the only index.
  const auto Remplace = [&](CGeneriqueObjet* pclSuivant) {
    pcl->vRelease();
    pcl = pclSuivant;
    return pcl != nullptr;
  };
  // The count is brought into 0 to 2: -1 gives 0 and 5 gives 2. A count of 0 lets the text key be
  // used instead; with one index or more the key is ignored.
  const int nNbIndice = clAcces.m_nNbIndice < 0 ? 0 : (clAcces.m_nNbIndice > 2 ? 2 : clAcces.m_nNbIndice);
  if (nNbIndice > 0) {
    CIndiceSubElem clIndices(clAcces.m_tabIndice, nNbIndice);
    if (!Remplace(pcl->vpclGetSousElementIndice(clIndices, this, pclErreurPas))) {
      return Fin(CAccesElement::kELEMENT_INACCESSIBLE);
    }
  } else if (clAcces.m_pszCle != nullptr) {
    CSLevel clCle;
    clCle.__Vide();
    CXYString<wchar_t> clTexte;
    if (clAcces.m_pszCle[0] != L'\0') clTexte.nAffecteConversion(clAcces.m_pszCle, -1);
    clCle.SetTypeSimple(kTYPE_DSTRW, true);
    clCle.SetPointeur(clTexte.pszGetBuffer());
    // The key's slot is marked as owner of a text that clTexte holds as well, hence the extra
    // share: each of them lets go of its own.
    strblock::Partage(clTexte.pszGetBuffer());
    CIndiceSubElem clIndices(&clCle, 1);
    const bool b = Remplace(pcl->vpclGetSousElementIndice(clIndices, this, pclErreurPas));
    // Purged before the result is tested, so the key is freed on both ways out.
    clCle.PurgeEtVide(this);
    if (!b) return Fin(CAccesElement::kELEMENT_INACCESSIBLE);
  }
  // 4. The sub-element.
  if (clAcces.m_pszSousElement != nullptr) {
    const CNomStandardPile clNom(clAcces.m_pszSousElement);
    if (!Remplace(pcl->vpclGetSousElementNom(clNom, this, pclErreurPas))) return Fin(CAccesElement::kELEMENT_INACCESSIBLE);
    const int nNbSous =
        clAcces.m_nNbIndiceSousElement < 0 ? 0 : (clAcces.m_nNbIndiceSousElement > 2 ? 2 : clAcces.m_nNbIndiceSousElement);
    if (nNbSous > 0) {
      // These indices apply to the sub-element, after those of the element itself: first the
      // element's index, then the name, then the sub-element's index.
      CIndiceSubElem clIndices(clAcces.m_tabIndiceSousElement, nNbSous);
      if (!Remplace(pcl->vpclGetSousElementIndice(clIndices, this, pclErreurPas))) {
        return Fin(CAccesElement::kELEMENT_INACCESSIBLE);
      }
    }
  }
  // 5. The property, by the object's kind.
  bool bSelection = true;
  switch (pcl->eGetType()) {
    case CGeneriqueObjet::TYPE_VARIABLE: case CGeneriqueObjet::TYPE_RUBRIQUE: case CGeneriqueObjet::TYPE_ELEMENT_QB:
      if (clAcces.m_nPropriete != CAccesElement::kPROPRIETE_AUCUNE) {
        bSelection = pcl->vbSetProperty(clAcces.m_nPropriete, pclErreurPas);
      }
      break;
    case CGeneriqueObjet::TYPE_FENETRE: case CGeneriqueObjet::TYPE_ETAT:
      // With no property asked for and none already selected on the object, property 1 is chosen.
      // It is written into clAcces, so the caller sees the choice after the call.
      if (clAcces.m_nPropriete == CAccesElement::kPROPRIETE_AUCUNE && !pcl->vbPropriete()) clAcces.m_nPropriete = 1;
      if (clAcces.m_nPropriete != CAccesElement::kPROPRIETE_AUCUNE) {
        bSelection = pcl->vbSetProperty(clAcces.m_nPropriete, pclErreurPas);
      }
      break;
    default:
      break;
  }
  if (!bSelection) {
    pcl->vRelease();
    return Fin(CAccesElement::kELEMENT_INACCESSIBLE);
  }
  // 6.
  clAcces.SetResultat(pcl);
  return Fin(CAccesElement::kFAIT);
}

// Reads an element's value with the string mode forced to Unicode, and puts the former mode back
// at the end. The function has a single return, which keeps that restoration certain; an early
// exit would leave the machine in Unicode.
int CVM::nLitPropElem(CAccesElement& clAcces, CAny* pclValeur, CMultiValeurExterne& clMultiValeur,
                      IObjetAPCode* piObjet, CXError* pclErreur) {
  const CCompatAnsiUnicode clAvant = m_clCompatAnsiUnicode;
  // The same call stands before each change of m_clCompatAnsiUnicode, here and at the restoration;
  // keep the two together and in this order.
  __CompleteSauvesPartielles();
  m_clCompatAnsiUnicode = CCompatAnsiUnicode::Unicode;
  int n = __nGetElement(clAcces, piObjet, pclErreur);
  if (n == CAccesElement::kFAIT) {
    // A slot of its own receives the value, so the machine's stack does not move. It is emptied
    // first because it starts without a valid type, and purged once both outputs have been filled.
    CSLevel clNiveau;
    clNiveau.__Vide();
    CXError* pclErreurPas = pclErreur != nullptr ? pclErreur : &m_clErreur;
    if (!clAcces.m_pclResultat->vbEmpile(&clNiveau, this, pclErreurPas, 0)) {
      n = CAccesElement::kVALEUR_INACCESSIBLE;
    } else {
      if (pclValeur != nullptr && !clNiveau.bGetValeurAny(*pclValeur, 0, this, pclErreurPas)) {
        n = CAccesElement::kVALEUR_INACCESSIBLE;
      }
      clMultiValeur.bSet(clNiveau);
    }
    clNiveau.PurgeEtVide(this);
  }
  __CompleteSauvesPartielles();
  m_clCompatAnsiUnicode = clAvant;
  return n;
}

// Writes to an element the value that the caller has pushed on top of the stack, under the same
// Unicode mode as nLitPropElem. The value is consumed even when the element is not found, so
// callers must not pop it themselves.
int CVM::nEcritPropElem(CAccesElement& clAcces, IObjetAPCode* piObjet, CXError* pclErreur) {
  const CCompatAnsiUnicode clAvant = m_clCompatAnsiUnicode;
  __CompleteSauvesPartielles();
  m_clCompatAnsiUnicode = CCompatAnsiUnicode::Unicode;
  int n = __nGetElement(clAcces, piObjet, pclErreur);
  if (n == CAccesElement::kFAIT && m_pclSommetPile > m_pclDebutPile &&
      !clAcces.m_pclResultat->vbAffecte(m_pclSommetPile - 1, this, pclErreur != nullptr ? pclErreur : &m_clErreur, 0)) {
    n = CAccesElement::kVALEUR_INACCESSIBLE;
  }
  // The value to write goes in every case.
  if (m_pclSommetPile > m_pclDebutPile) bDepileNiveau(1);
  __CompleteSauvesPartielles();
  m_clCompatAnsiUnicode = clAvant;
  return n;
}

// ---- Controls pushed by name ------------------------------------------------------------------

bool CVM::__bChercheEtEmpileChamp(const wchar_t* pszNom, int nMode) {
  CXPtr_vRelease<CGeneriqueObjet> clChamp;
  // Starts as "not found", so an nMode other than 1, 2 or 3 ends in the unknown member error
  // below.
  int e = 1;
  switch (nMode) {
    case 1: e = veGetChamp(clChamp, pszNom, 0); break;
    case 2: e = veGetChamp(clChamp, pszNom, 1); break;
    case 3:
      // This mode ignores the name and takes the object given by __piGetParent; a null one counts
      // as not found.
      clChamp.Set(__piGetParent());
      e = clChamp ? 0 : 1;
      break;
    default: break;
  }
  // A failed search returns without touching m_clErreur, whereas a control that was merely not
  // found gets its error at the end.
  if (e == 2) return false;
  if (e == 0 && clChamp) {
    // The reference leaves the smart pointer and goes to the slot, which is marked as owner and
    // releases it when purged. Without the detach the object would be released twice.
    CGeneriqueObjet* pcl = clChamp.pDetache();
    CSLevel* pclNiveau = m_pclSommetPile;
    pclNiveau->__Vide();
    pclNiveau->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
    pclNiveau->SetPointeur(pcl);
    ++m_pclSommetPile;
    return true;
  }
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INCONNU, pszNom != nullptr ? pszNom : L"*");
  return false;
}

bool CVM::bEmpileChamp(IObjetAPCode* piObjet, CXError* pclErreur) {
  if (piObjet == nullptr) return false;
  // The slot holds the control's interface (type 57, one reference).
  CSLevel* pclNiveau = m_pclSommetPile;
  // The slot above the top may hold leftovers of an earlier value; it is reset before being
  // filled, and the top moves up only afterwards.
  pclNiveau->__Vide();
  __eConvChampInterfaceObjACode(pclNiveau, piObjet);
  ++m_pclSommetPile;
  // Tested after the top has moved, so the new slot counts towards the limit.
  if (__bHorsLimite(m_pclSommetPile)) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
      pclErreur->AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, 3907);
    }
    return false;
  }
  return true;
}

}  // namespace vj
