// CVariable: the machine's handle on one variable of the language (a local
// or global of a frame, a parameter, a member of an instance, an array
// element seen as a variable, a temporary over a value that lives
// elsewhere). It joins a type descriptor to the address of the typed memory
// of the value, with the declaration's name, attributes, owner and state. It
// is a value object (CGeneriqueObjet), reached by the interpreter through
// the same virtual operations as every other value.
//
// The variable never owns its memory: the frame's variable manager, an
// instance, an array or a slot does. The variable initialises the value
// (nInitVariable), resets it (vbRAZMemoire) and ends it (TermVar); its own
// destruction leaves the memory alone.
//
// The family (kind number of veGetTypeObjetVariable, recycling pool):
//   CVariable              1, pool 1   types not marked special
//   CVariableSpecial       2, pool 2   types marked special (gbTabTypeSpecial)
//   CVariableMem           3, none     plain variables built in a manager's table
//   CVariableSpecialMem    4, none     special ones built in a manager's table
//   CVariableSpecialConst  5, pool 3   read-only temporaries
//   CVariableComposante    2, pool 4   variables declared by a component
// Assignment (CVariableAffecte.cpp), push (CVariableEmpile.cpp), the
// standard properties (CVariablePropriete.cpp), increments, sub-elements and
// the variants' exchanges are added to this class by their own homes.
//
// State flags:
//   0x1    memory initialised (nInitVariable, the copy)
//   0x2    the memory is not the variable's to end: TermVar leaves it
//   0x4    answered by vbGlobaleAppel
//   0x8    a parameter received from a slot (passed on to the end of memory)
//   0x10   answered by vbValeurDefaut
//   0x40   the type was taken from the initial value (untyped parameter)
//   0x80   available; cleared by TermVar
//   0x100  the value was ended; cleared by nInitVariable
//
// Threads: a variable declared with the critical-section attribute holds
// its own recursive mutex (CInfoEx) for its resets and section operations
// (and for assignment and push, in their homes); it never waits on a
// container's section while holding it. Counts change atomically while
// several language threads run.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vm/utilities/PoolsRecyclage.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/objects/CObjetAvecProprieteStandard.h"
#include "vm/objects/CObjetSource.h"
#include "vm/objects/FaceObjetBase.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

struct STKLAppel;
struct STOCAW;
template <typename T>
class CXYString;
class CBaseTypeStructure;
class CIndiceSubElem;
class CInfoEx;
class CInfoVariable;
class CInstanceClasse;
class CKLBIN;
class CNomStandard;
class IDecimal;
struct STTabAny;
class CInstanceElement;
class CListeAttributCommun;
class ISourceAssociation;

class CVariable : public CObjetAvecProprieteStandard {
 public:
  static constexpr int kFAMILLE = 6;
  static constexpr int kPOOL = recyclage::POOL_VARIABLE;

  // State flags.
  static constexpr u32 kETAT_INITIALISE = 0x1;
  static constexpr u32 kETAT_MEMOIRE_EXTERNE = 0x2;
  static constexpr u32 kETAT_GLOBALE_APPEL = 0x4;
  static constexpr u32 kETAT_PARAMETRE = 0x8;
  static constexpr u32 kETAT_VALEUR_DEFAUT = 0x10;
  static constexpr u32 kETAT_TYPE_INITIAL = 0x40;
  static constexpr u32 kETAT_DISPONIBLE = 0x80;
  static constexpr u32 kETAT_TERMINE = 0x100;
  // Flags words of temporaries, and of those built over an element.
  static constexpr u32 kFLAGS_TEMPORAIRE = 0x80;
  static constexpr u32 kFLAGS_TEMPORAIRE_ELEMENT = 0x82;

  // Options of nInitVariable (the others are CMemoireKL::bInitElement's).
  static constexpr unsigned int kINIT_RAZ = 0x2;         // an initialised variable is reset
  static constexpr unsigned int kINIT_SANS_ELEMENT = 0x4;  // the element is not initialised
  static constexpr unsigned int kINIT_OBJETS = 0x4 | 0x8 | 0x20;  // an untyped parameter takes only objects
  // Answers of nInitVariable.
  enum EInit : int { INIT_ECHEC = 0, INIT_FAIT = 1, INIT_DEJA = 2 };
  // Option of s_pclCreeVarTemp.
  static constexpr unsigned int kTEMP_CONSTANTE = 0x1;

  // Kind numbers (veGetTypeObjetVariable).
  enum EGenre : int { GENRE_VARIABLE = 1, GENRE_SPECIAL = 2, GENRE_MEM = 3, GENRE_SPECIAL_MEM = 4, GENRE_CONST = 5 };

  // Count 1, no component view, no property, no binding link, element
  // index -1, name empty, no declaring element, association source or
  // write-back slot.
  // (Inline: every call declares its variables with it.)
  CVariable(unsigned int nFlags, const CTypeCommun& clType, void* pMemoire, CInfoEx* pclInfoEx,
            const CListeAttributCommun* pclAttributs)
      : m_pclInfoEx(pclInfoEx),
        m_clType(clType),
        m_pbyMemoire(static_cast<unsigned char*>(pMemoire)),
        m_pclAttributs(pclAttributs),
        m_dwFlags(nFlags) {}
  explicit CVariable(unsigned int nFlags);
  // A second handle on the same value (flag 0x1 added; count 1; neither the
  // component view nor the binding link is copied).
  explicit CVariable(const CVariable* pclSource);

  // ---- Pool 1.
  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CVariable>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CVariable>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CVariable>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CVariable>::Libere(p, n); }

  // A temporary over existing memory (flags 0x80): a CVariableSpecialConst
  // with kTEMP_CONSTANTE, else a CVariableSpecial for a special base type,
  // else a CVariable. The caller owns the one reference.
  static CVariable* s_pclCreeVarTemp(const CTypeCommun& clType, void* pMemoire, CInfoEx* pclInfoEx,
                                     const CListeAttributCommun* pclAttributs, unsigned int nOptions);
  // A temporary of s_pclCreeVarTemp (no option, no info) that its maker
  // kept with a reference of its own, taken again over pMemoire: true, with
  // one reference added (the caller's) and pMemoire designated, when the
  // maker's is the only reference and nothing changed the temporary since
  // its making (flags, property, index, name, type word, extra information,
  // info, attributes, element, association source, write-back slot,
  // binding, component view): it is then what a new temporary of clType
  // and pclAttributs over pMemoire would be, its class too (the type word
  // chose it). False, nothing done, otherwise.
  // REQUIRES: one language thread runs (the count is read and raised
  // plainly); clType owns no extra information.
  [[gnu::always_inline]] bool bReprendTemporaire(const CTypeCommun& clType, const CListeAttributCommun* pclAttributs,
                                                 void* pMemoire) noexcept {
    if (nGetCompteur() != 1 || m_dwFlags != kFLAGS_TEMPORAIRE || m_clType.wGetType() != clType.wGetType() ||
        m_clType.pGetExtra() != nullptr || m_pclAttributs != pclAttributs || m_pclInfoEx != nullptr ||
        !__bSansPropriete() || m_nIndiceElement != -1 || bVueGardee() || m_pszNomPartage != nullptr ||
        !m_clNom.bEstVide() || m_pclElement != nullptr || m_piSource != nullptr || m_pclNiveauRetour != nullptr ||
        m_clSource.piGetLiaisonSource() != nullptr) {
      return false;
    }
    m_pbyMemoire = static_cast<unsigned char*>(pMemoire);
    _AjouteReferenceSimple();
    return true;
  }
  // Whether a base type is marked special.
  static bool s_bTypeSpecial(u16 wType) noexcept;
  // Whether a plain variable of base type wMasque (null flag off) holds a
  // 4-byte integer that the run loop reads and writes in place.
  static constexpr bool s_bTypeEntier4(u16 wMasque) noexcept { return wMasque == 8 || wMasque == 4 || wMasque == 1; }

  // ---- Lifecycle of the value.
  // 1 initialised, 2 already initialised and nothing asked, 0 failure (the
  // machine's error filled). An untyped parameter (type 50) takes its type
  // from the initial slot; a type it cannot take is user error 1192.
  int nInitVariable(unsigned int nOptions, CSLevel* pclNiveau, CVM* pclVM);
  // The memory set to its type's default value.
  bool bInitMemoire(CVM* pclVM);
  // Reset to the declared initial value, under the variable's own mutex.
  bool vbRAZMemoire(int nOptions, CVM* pclVM, CXError* pclErreur) override;
  // Ends the variable: bindings removed, the write-back slot filled, the
  // component view cut, the value ended once, flags 0x1 and 0x80 cleared.
  void TermVar(CVM* pclVM);
  // TermVar of a variable the frame or manager hands out as a value
  // object; an object that is not a variable is left alone.
  static void s_TermVar(CGeneriqueObjet* pclVariable, CVM* pclVM);
  // A declared array variable (4130, 62, 34) allocated from the n
  // dimension slots (the array home does it, CServicesValeur); any other
  // type is code newer than the machine (feature 145). False with the
  // error filled.
  bool bAlloueTableau(CSLevel* pclTailles, int nNbTaille, CVM* pclVM, CXError* pclErreur);
  // The slot (prepared as object or value) becomes the variable's memory.
  bool bManipulePile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // Memory and type 37 with a class / 4133 with one, or 16421 without.
  void SetObjet(CBaseTypeStructure* pclClasse, void* pMemoire);
  // Designates other memory of a type (the views of FOR EACH iterators
  // follow their current element this way).
  void SetType(const CTypeCommun& clType) { m_clType.Copy(clType); }
  void SetMemoire(void* pMemoire) noexcept { m_pbyMemoire = static_cast<unsigned char*>(pMemoire); }
  void SetObjetDynamique(CBaseTypeStructure* pclClasse, void* pMemoire);
  // The association source becomes the instance's (null for null).
  void SetInstance(CInstanceClasse* pclInstance);

  // ---- Set by the creators.
  void SetNom(const wchar_t* psz) {
    m_clNom.Set(psz);
    m_pszNomPartage = nullptr;
  }
  // The name without a copy. REQUIRES: the text outlives the variable (the
  // variables built in place in a manager's block use the manager's table of
  // names).
  void SetNomPartage(const wchar_t* psz) noexcept { m_pszNomPartage = psz; }
  const wchar_t* pszGetNomVariable() const noexcept {
    return m_pszNomPartage != nullptr ? m_pszNomPartage : m_clNom.pszGet();
  }
  void SetElement(CInstanceElement* pcl) noexcept;
  void SetSourceAssociation(ISourceAssociation* pi) noexcept { m_piSource = pi; }
  // The caller's slot of a parameter passed by reference: filled with the
  // value when the variable ends.
  void SetNiveauRetour(CSLevel* pcl) noexcept { m_pclNiveauRetour = pcl; }
  void AjouteFlags(u32 dw) noexcept { m_dwFlags |= dw; }
  u32 dwGetFlags() const noexcept { return m_dwFlags; }
  // The state flags as given: the reset of an object the variable manager
  // takes back for a new declaration (bCommeImage found it as made).
  void SetFlagsEtat(u32 dw) noexcept { m_dwFlags = dw; }
  // Whether the n bytes of the object are those of pImage, its state flags
  // aside: pImage is a copy of its bytes taken as it was made, so such an
  // object is as its construction left it but for the flags. The flags'
  // bytes are left out of the comparison (the image is only read: a store
  // into it would hold up the wide loads that cover it), and so may be
  // bytes that nothing writes after the construction (see below).
  // REQUIRES: n covers the object; the object and pImage each on a 16-byte
  // boundary (read by aligned loads, one of each pair inside the
  // comparison itself).
  [[gnu::always_inline]] bool bCommeImage(const void* pImage, std::size_t n) const noexcept {
    const auto* pby = reinterpret_cast<const unsigned char*>(this);
    const auto* pbyImage = static_cast<const unsigned char*>(pImage);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr std::size_t nFlags = offsetof(CVariable, m_dwFlags);
    constexpr std::size_t nVariableSource = offsetof(CVariable, m_clSource) + offsetof(CFaceSource, m_pclVariable);
    constexpr std::size_t nFace = offsetof(CVariable, m_clFace);
#pragma GCC diagnostic pop
    constexpr std::size_t nFinFlags = nFlags + sizeof m_dwFlags;
#if defined(__SSE2__)
    // (By 16 bytes, inline: an object is a few of them, fewer instructions
    // than the library's comparison and its call. The flags' bytes count as
    // equal in the one 16-byte word that holds them. The faces' bytes that
    // fill 16-byte words of their own are left out: the component face's
    // class and owner, and the source face's variable, are their
    // construction's for the object's whole life, nothing else writing
    // them. So is the flags' word when the source face's variable, the
    // flags and bytes no member covers fill it (the component face starting
    // the next word): no run writes those bytes.)
    static_assert(nFlags / 16 == (nFinFlags - 1) / 16, "the flags word lies in one 16-byte word");
    constexpr std::size_t nMotFlags = nFlags - nFlags % 16;
    constexpr bool bMotFlagsSansEcrit =
        nVariableSource == nMotFlags && nFlags == nVariableSource + sizeof(CVariable*) && nFace == nMotFlags + 16;
    const bool bSansFace = nFace % 16 == 0 && sizeof m_clFace % 16 == 0 && nFace + sizeof m_clFace <= n;
    if (n % 16 == 0) {
      // (The bits that differ gathered word by word, those of the flags
      // cleared in theirs by a mask whose 4 clear bytes lie at the flags'
      // place: none left, the object is as its image. One test of the
      // gathered word at the end, fewer steps than a running equality.)
      static_assert(sizeof m_dwFlags == sizeof(int));
      const __m128i vMasqueFlags = _mm_xor_si128(_mm_slli_si128(_mm_cvtsi32_si128(-1), nFlags % 16), _mm_set1_epi8(-1));
      __m128i vDiff = _mm_setzero_si128();
      for (std::size_t i = 0; i < n; i += 16) {
        if (bSansFace && i >= nFace && i < nFace + sizeof m_clFace) continue;
        if (bMotFlagsSansEcrit && i == nMotFlags) continue;
        const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(pby + i));
        const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(pbyImage + i));
        __m128i vMot = _mm_xor_si128(a, b);
        if (i == nMotFlags) vMot = _mm_and_si128(vMot, vMasqueFlags);
        vDiff = _mm_or_si128(vDiff, vMot);
      }
      return _mm_movemask_epi8(_mm_cmpeq_epi8(vDiff, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    return std::memcmp(pby, pbyImage, nFlags) == 0 &&
           std::memcmp(pby + nFinFlags, pbyImage + nFinFlags, n - nFinFlags) == 0;
  }
  const CTypeCommun& clGetType() const noexcept { return m_clType; }
  unsigned char* pbyGetMemoire() const noexcept { return m_pbyMemoire; }
  int nGetIndiceElement() const noexcept { return m_nIndiceElement; }
  void SetIndiceElement(int n) noexcept { m_nIndiceElement = n; }
  const CListeAttributCommun* pclGetAttributs() const noexcept { return m_pclAttributs; }
  void SetAttributs(const CListeAttributCommun* pcl) noexcept { m_pclAttributs = pcl; }
  void SetInfoEx(CInfoEx* pcl) noexcept { m_pclInfoEx = pcl; }
  CInstanceElement* pclGetElement() const noexcept { return m_pclElement; }
  ISourceAssociation* piGetSourceAssociation() const noexcept { return m_piSource; }
  CSLevel* pclGetNiveauRetour() const noexcept { return m_pclNiveauRetour; }
  // Whether TermVar would change nothing but the flags: no binding, no
  // slot to give back, no kept view, a type whose end does nothing, no
  // initial type to come back to.
  bool bFinSansEffet() const noexcept {
    return m_clSource.piGetLiaisonSource() == nullptr && m_pclNiveauRetour == nullptr && !bVueGardee() &&
           ((m_dwFlags & (kETAT_TERMINE | kETAT_MEMOIRE_EXTERNE)) != 0 ||
            CMemoireKL::s_bFinSansEffet(m_clType.wGetTypeMasque())) &&
           (m_dwFlags & kETAT_TYPE_INITIAL) == 0;
  }

  // ---- Faces.
  // The IObjetBase face (family 6) / the binding-source face, one
  // reference more.
  IObjetBase* vpiGetObjetBase();
  CObjetSource* pclGetObjetSource() noexcept { return &m_clSource; }
  int veGetFamille() const noexcept { return kFAMILLE; }
  CGeneriqueObjet* vpclGetCGeneriqueObjet();
  virtual int veGetTypeObjetVariable() { return GENRE_VARIABLE; }

  // ---- Value object.
  int eGetType() override { return TYPE_VARIABLE; }
  const CTypeCommun* vpclGetTypeVariable() override { return &m_clType; }
  // The serialised value of the variable exchanged with components (layout
  // and results in ValeurSerialisee.h).
  int vnSerialiseValeur(CSimpleBuffer* pclBuffer, unsigned int nOptions, CVM* pclVM, CXError* pclErreur,
                        int* pnForme) override;
  int vnDeserialiseValeur(const CSimpleBuffer* pclBuffer, unsigned int nOptions, CVM* pclVM, CXError* pclErreur,
                          int* pnForme) override;
  int veVerifieDisponibilite(CVM* pclVM, CXError* pclErreur) override;
  void vRemplitType(CTypeCommun& clType, CVM* pclVM) override;
  unsigned short vwGetFullType(CVM* pclVM) override;
  void* vpclGetInfoEx() override;
  void vRemplitNomType(CTString& clNom, CVM* pclVM, CXError* pclErreur) override;
  int vnGetID() override;
  int veGetPropType() override { return 2; }
  int veGetTypeObjetIHM() override;
  STObjetDerriere<CObjetTableau> vpclGetTableau(CVM* pclVM, CXError* pclErreur) override;
  STObjetDerriere<CObjetAssociatif> vpclGetTableauAssoc(CVM* pclVM, CXError* pclErreur) override;
  CObjetConteneur* vpclGetConteneurBase(CVM* pclVM, CXError* pclErreur) override;
  int veOperationSectionCritique(EOperationSectionCritique eOperation, CVM* pclVM, CXError* pclErreur) override;
  unsigned char* vpbyGetAdresseReelle(CVM* pclVM, CXError* pclErreur) override;
  const wchar_t* vpszGetName() override { return pszGetNomVariable(); }
  IObjetAPCode* vpiGetObjetAPCode(CVM* pclVM, CXError* pclErreur) override;
  int veGetObjetAPCode(IObjetAPCode** ppi, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiCopie() override;
  bool vbGlobaleAppel() override { return (m_dwFlags & kETAT_GLOBALE_APPEL) != 0; }
  CVM* vpclGetVM() override;
  bool bAccessible() override { return m_pbyMemoire != nullptr; }
  void vSetValeurDefaut() override { m_dwFlags |= kETAT_VALEUR_DEFAUT; }
  bool vbValeurDefaut() override { return (m_dwFlags & kETAT_VALEUR_DEFAUT) != 0; }
  void vGetNomComplet(CTString* pclNom) override;
  const wchar_t* vpszGetNomContexteEtParent() override;
  u32 vdwGetTypeParent() override;
  int veGetInstance(CInstanceClasse*& pclInstance, CVM* pclVM, CXError* pclErreur) override;
  CObjetDINO* vpclAsCObjetDINO(CVM* pclVM, CXError* pclErreur) override;
  CObjetDINO* vpclGetObjetDINO(CVM* pclVM, CXError* pclErreur) override;
  using CGeneriqueObjet::vpclGetObjetDINO;
  bool vbGetInterfaceGenerique(unsigned int nInterface, IInterfaceObjetBase*& pi, CVM* pclVM,
                               CXError* pclErreur) override;
  IObjetBase* vpiGetIObjetBase(CVM* pclVM, CXError* pclErreur) override;
  CLiaisonSource* vpclGetLiaisonSource(CVM* pclVM, CXError* pclErreur) override;
  // With no property selected, a property path over the variable's type.
  CGeneriqueAccesPropriete* vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                   CVM* pclVM, CXError* pclErreur) override;
  ~CVariable() override;

  // ---- Assignment and push. Both hold the variable's own mutex (when it
  // has one) for the whole operation and read or write a selected standard
  // property instead of the value. A plain variable is assigned by
  // converting the slot's value into its type (with overflow checks) and
  // pushed by value through the slot's fill table; the flags are not used.
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // Whether both work on the memory alone: no mutex of its own, no property
  // selected, memory present. The run loop then reads and writes the
  // commonest numbers in place as they would.
  bool bValeurDirecte() const noexcept {
    return m_pclInfoEx == nullptr && __bSansPropriete() && m_pbyMemoire != nullptr;
  }
  // The decimal held in memory into the slot; true.
  bool __bEmpileDECIMAL(CSLevel* pclNiveau);
  // Appends the slot's value to the variable's 8-bit (T = char, type 19) or
  // wide (wchar_t, type 16) string: a shared string grows; an inline text
  // of N characters keeps at most N. 0, or the conversion's code (100 and
  // above) with the error filled.
  template <typename T>
  int __nConcateneChaine(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);

  // ---- The selected standard property read into / written from the slot
  // (the slot may be converted in place). Called with the own mutex held.
  // A number the value's type does not have is user error 1102; a number
  // a variable does not serve is the error of code newer than the machine
  // (place 6 reading, 5 writing). CVariablePropriete.cpp.
  bool __bGetPropriete(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bSetPropriete(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // The properties of database descriptions, data sources and containers,
  // served by the value services: read (or written) into the slot; -1 when
  // the variable is of none of those types, else 0 (failed, error filled)
  // or 1.
  int __eProprieteQB(bool bEcrit, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // The dynamic array the memory holds (4130). When there is none: options
  // & 3 = 1 gives user error 1081 with the variable's name and null; = 2
  // creates the automatic array of the type's description (one reference,
  // kept by the memory); otherwise null. Option 0x4 takes one more
  // reference for the caller.
  void* __pclGetTableau(unsigned int nOptions, CXError* pclErreur) const;
  // An associative array variable (62): the memory receives a new
  // associative array of the type's description, allocated with n (the
  // array home's allocation integer, -1 the description's default), and
  // it is returned (the memory's reference). An array the memory held is
  // released first. Null for another type or without a description.
  void* pclAlloueTableauAssociatif(int n);
  // The name of the data source of a query variable (20, 134) with no
  // property selected: true, the output set; otherwise false, untouched.
  bool GetNomSource(CXYString<wchar_t>& clNom);
  // The element count of a fixed array type (the product of its
  // dimensions; 1 with none, 0 without a description).
  static int s_nGetNbElementFixe(const CTypeCommun& clType);

  // ---- One reader and one writer per standard property (slot, error),
  // named as the machine's property table names them; each serves the
  // types of its row and refuses the others (user error 1102). The table
  // below hands them to the two dispatchers by number. CVariablePropriete.cpp
  // (names, fonts, types, classes, counts, points) and CVariableDateHeure.cpp
  // (properties 0 to 8 and 28 to 32: readers fill the slot; writers take a
  // slot already converted to the property's declared type; a refused
  // value changes nothing, user error 1095 with its range).
  bool __bGetAnnee(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetAnnee(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetMois(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetMois(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetJour(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetJour(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetHeure(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetHeure(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetMinute(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetMinute(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetSeconde(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetSeconde(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetMilli(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetMilli(CSLevel* pclNiveau, CXError* pclErreur);
  // The date part (YYYYMMDD) and the time part (HHMMSSmmm) of a date-time,
  // as a text of type 24 / 25, or 128 / 129 in ANSI mode.
  bool __bGetPartieDate(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bSetPartieDate(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetPartieHeure(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bSetPartieHeure(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetNom(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bSetNom(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetTaille(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetTaille(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetCouleur(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetCouleur(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetGras(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetGras(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetItalique(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetItalique(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetSouligne(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetSouligne(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetBarre(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetBarre(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetAngle(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetAngle(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetCondense(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetCondense(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetLarge(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetLarge(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetEtendu(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetEtendu(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetType(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bSetType(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetClasse(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bSetClasse(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetCharSet(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetCharSet(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetOccurrence(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bSetOccurrence(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetVide(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bSetVide(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetDefaut(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetDefaut(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetEnJour(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetEnJour(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetEnHeure(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetEnHeure(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetEnMinute(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetEnMinute(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetEnSeconde(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetEnSeconde(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetEnMilli(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetEnMilli(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetValeur(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetValeur(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetAvant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bSetApres(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bGetMembre(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetMembre(CXError* pclErreur);
  bool __bGetX(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetX(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetY(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetY(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetLargeur(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetLargeur(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetHauteur(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetHauteur(CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetExiste(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bSetExiste(CSLevel* pclNiveau, CXError* pclErreur);

  // One row of the property table per number: its reader and its writer
  // (null where a variable does not serve the number: the error of code
  // newer than the machine).
  struct STAccesseurPropriete {
    bool (*pfnGet)(CVariable& clVariable, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
    bool (*pfnSet)(CVariable& clVariable, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  };
  static const STAccesseurPropriete ms_tabAccesseurPropriete[44];

  // Shared work of the accessors: a year, month, day, hour, minute, second
  // or millisecond read or written (property 0 to 6); a font field; a word
  // of a point or rectangle; the element count of an array, associative
  // array or dynamic value (false when the type has none).
  bool __bGetChampDateHeure(int nPropriete, CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetChampDateHeure(int nPropriete, CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetDureeUnite(int nPropriete, i64 nUnite, CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetDureeUnite(int nPropriete, i64 nUnite, CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetChampPolice(int nPropriete, CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetChampPolice(int nPropriete, CSLevel* pclNiveau, CXError* pclErreur);
  bool __bGetMot(int nPropriete, CSLevel* pclNiveau, CXError* pclErreur);
  bool __bSetMot(int nPropriete, CSLevel* pclNiveau, CXError* pclErreur);
  bool __bNombreElements(bool bAny, CVM* pclVM, int& nNombre);
  bool __bRefusePropriete(int nPropriete, CXError* pclErreur) const;
  // The duration divided by the unit (milliseconds), a new decimal of the
  // value factory (null without one).
  IDecimal* __pclGetDuree(i64 nUnite) const;
  // The duration becomes the decimal times the unit, fraction dropped;
  // false, unchanged, when the product leaves 64 bits (the caller reports
  // it).
  bool __SetDuree(const IDecimal* piValeur, int nUnite);
  // The compatibility mode of durations (bit 0x10 of the execution mode):
  // writing an hour, minute, second or millisecond drops the larger units.
  static std::atomic<bool> ms_bAncienTypeDuree;

  // ---- Increments (CVariableIncremente.cpp). Each holds the own mutex.
  // By one unit of the type or of the selected property; by the slot's
  // value; the root behaviour for what the variable cannot do in place.
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // Adds a constant (integers wrap; reals); user error 1163 on any other
  // type or with a property selected.
  bool bAdd(double x, CXError* pclErreur);
  bool bAdd(int n, CXError* pclErreur);

  // ---- What the memory holds (CVariableMemoire.cpp). With a property
  // selected, the root behaviour.
  bool vbGetAdresse(unsigned char*& pbyAdresse, CVM* pclVM, CXError* pclErreur) override;
  int vnGetSize(CVM* pclVM, CXError* pclErreur) override;
  bool vbLibereDynamique(CVM* pclVM, CXError* pclErreur) override;
  bool vbIsNull(signed char& bNull, CVM* pclVM, CXError* pclErreur) override;
  bool vbConversionBinaire(CKLBIN* pclBinaire, CVM* pclVM, CXError* pclErreur) override;
  bool vbRecupereBIN(const unsigned char** ppby, unsigned long* pnTaille, CVM* pclVM, CXError* pclErreur) override;
  bool vbRecupereFormat(const unsigned char** ppby, unsigned long* pnTaille, const wchar_t* pszFormat, CVM* pclVM,
                        CXError* pclErreur) override;
  bool vbAffecteBIN(const unsigned char* pby, unsigned long nTaille, CVM* pclVM, CXError* pclErreur) override;
  bool vbAffecteFormat(const unsigned char* pby, unsigned long nTaille, const wchar_t* pszFormat, CVM* pclVM,
                       CXError* pclErreur) override;
  int veCompareTableauValeur(const STTabAny& tabValeurs, CTString* pclTexte, CVM* pclVM, CXError* pclErreur) override;
  // The holder designates what memory of a type holds (a composite, a
  // structure, a class instance, a native object, a dynamic structure);
  // 2403 with the full name for a type that designates none.
  static bool s_bCreeInstance(CManipuleInstance& clInstance, unsigned char* pbyMemoire, const CTypeCommun& clType,
                              const CInfoVariable& clInfo, CXError* pclErreur);
  bool vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) override;

  // ---- Sub-elements (CVariableSousElement.cpp).
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;

 protected:
  // Whether no property is selected (most accessors answer only then).
  bool __bSansPropriete() const noexcept { return m_nPropriete == kPROPRIETE_AUCUNE; }
  // The query name held (20 wide, 134 8-bit from Windows-1252).
  void GetNomSourceSansVerrou(CXYString<wchar_t>& clNom) const;

  // The face given to components.
  class CFaceSource final : public CObjetSource {
   public:
    explicit CFaceSource(CVariable* pcl) noexcept : m_pclVariable(pcl) {}
    int vAddRef() override;
    int vRelease() override;
    IObjetBase* vpiGetObjetBase() override { return m_pclVariable->vpiGetObjetBase(); }

   private:
    friend class CVariable;    // (bCommeImage names its place)
    CVariable* m_pclVariable;  // its construction's, for the object's whole life
  };

  i32 m_nIndiceElement = -1;
  CInfoEx* m_pclInfoEx = nullptr;
  CTString m_clNom;
  const wchar_t* m_pszNomPartage = nullptr;  // a name not copied (SetNomPartage), else null
  CTypeCommun m_clType;
  unsigned char* m_pbyMemoire = nullptr;
  const CListeAttributCommun* m_pclAttributs = nullptr;
  CInstanceElement* m_pclElement = nullptr;
  ISourceAssociation* m_piSource = nullptr;
  CSLevel* m_pclNiveauRetour = nullptr;
  // (The source face, the flags and the component face last, in this
  // order: the source face's variable, the flags and the bytes no member
  // covers after them fill one 16-byte word, which bCommeImage leaves out
  // with the component face's.)
  CFaceSource m_clSource{this};
  u32 m_dwFlags = 0;
  TFaceObjetBase<CVariable> m_clFace{this};
};

class CVariableSpecial : public CVariable {
 public:
  static constexpr int kPOOL = recyclage::POOL_VARIABLE_SPECIAL;
  using CVariable::CVariable;

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CVariableSpecial>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CVariableSpecial>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CVariableSpecial>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CVariableSpecial>::Libere(p, n); }

  int veGetTypeObjetVariable() override { return GENRE_SPECIAL; }
  // 1 for the database and query descriptions (20, 53, 54, 55, 70, 134)
  // with no property selected, else 2.
  int veGetPropType() override;
  CGeneriqueObjet* vpiCopie() override;

  // Flags of the assignment.
  static constexpr unsigned int kAFFECTE_CONSTRUCTION = 0x1;    // class instances may be built generically
  static constexpr unsigned int kAFFECTE_MAPPING_OPTION = 0x2;  // handed to that construction
  static constexpr unsigned int kAFFECTE_REFERENCE = 0x4;       // a control takes a reference
  // Flags of the push.
  static constexpr unsigned int kEMPILE_ELEMENT_QB = 0x1;   // a query name as a database element
  static constexpr unsigned int kEMPILE_OBJET = 0x2;        // with 0x10: a control as the object
  static constexpr unsigned int kEMPILE_CHAMP = 0x4;        // a control pushes itself
  static constexpr unsigned int kEMPILE_SANS_VERROU = 0x8;  // the own mutex is not taken
  static constexpr unsigned int kEMPILE_VALEUR = 0x10;

  // ---- Assignment by kind of type (CVariableAffecte.cpp).
  // Under the own mutex: the property first, then bAffecteDirect.
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // The assignment of the slot to the value by the variable's base type;
  // no lock taken. nOptionsChaine is or-ed with 1 and given to the string
  // and BIN assignments; pstOptions (the code page first) to every
  // assignment of typed memory.
  bool bAffecteDirect(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, unsigned int nFlags,
                      unsigned int nOptionsChaine, const STOCAW* pstOptions);
  // The forced copy: containers, objects and structures are copied instead
  // of shared. Under the own mutex.
  bool vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

  // ---- Push by kind of type (CVariableEmpile.cpp): containers and objects
  // by reference, everything else by value. The own mutex unless flag 0x8.
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;

  // ---- Properties asked of the value (CVariablePropriete.cpp): property
  // 38 of a dynamic value gives its member collection; a native object or
  // a control answers a named property itself.
  CGeneriqueObjet* vpclCreeProprieteIndice(int nPropriete, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                              CXError* pclErreur) override;

  // ---- Sub-elements (CVariableSousElement.cpp), under the own mutex: by
  // the kind of value held (arrays, associative arrays, containers,
  // controls, native objects, the single-index database kinds,
  // combinations); the root behaviour for the others.
  bool vbEmpileSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  bool vbAffecteSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  bool vbCreeInstanceSousElement(CManipuleInstance& clInstance, CIndiceSubElem& clIndices, CVM* pclVM,
                                 CXError* pclErreur) override;
  // The variable designates what the slot designates (reference
  // assignment); 2407 for an object pointer given a value that is neither
  // an instance nor null; 1149 for a kind that cannot.
  bool vbReferenceElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // The value at an address with a type and attributes pushed into the
  // slot / assigned from it.
  static bool s_bEmpileSousElement(CSLevel* pclNiveau, const unsigned char* pbyAdresse, const CTypeCommun& clType,
                                   const CListeAttributCommun* pclAttributs, CVM* pclVM, CXError* pclErreur);
  static bool s_bAffecteSousElement(CSLevel* pclNiveau, unsigned char* pbyAdresse, const CTypeCommun& clType,
                                    const CListeAttributCommun* pclAttributs, CVM* pclVM, CXError* pclErreur);

  // ---- Dynamic values (CVariableAny.cpp): a list (83) into an array, a
  // structure, an associative array or a container; other values and
  // types through the root behaviour.
  bool vbAffecteAny(const CAny& clValeur, CVM* pclVM, CXError* pclErreur) override;
  // One element through an access record (components, charts): arrays by
  // row, column and member; structures and class instances by member;
  // other types through the root behaviour (the whole value). A null record
  // is false, with no error and nothing locked.
  bool vbAffecteValeurAny(const CAny& clValeur, STAccesIndice* pstIndice, CVM* pclVM, CXError* pclErreur) override;
  bool vbRecupereValeurAny(CAny& clValeur, STAccesIndice* pstIndice, CVM* pclVM, CXError* pclErreur) override;
  bool vbRecupereChaineGRF(CXYString<wchar_t>* pclValeur, STAccesIndice* pstIndice, CVM* pclVM,
                           CXError* pclErreur) override;
  bool vbRecupereDoubleGRF(double* pdValeur, STAccesIndice* pstIndice, CVM* pclVM, CXError* pclErreur) override;
  // The value handed to a generic constructor, its name first: instances,
  // native objects, structures, arrays, associative arrays and containers
  // (1081 for one not allocated, answer 0); an empty dynamic value first
  // becomes an empty array of dynamic values; the root behaviour otherwise
  // and with a property selected (CVariableMemoire.cpp).
  int veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) override;

 private:
  bool __bAffecteQuery(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, const STOCAW* pstOptions);
  bool __bAffecteDescription(u16 wType, CSLevel* pclNiveau, CXError* pclErreur);
  bool __bAffecteVariant(CSLevel* pclNiveau, bool bCopie, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteObjet(CSLevel* pclNiveau, unsigned int nFlags, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteObjetTypeDynamique(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteObjetDynamique(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteDINO(CSLevel* pclNiveau, unsigned int nFlags, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteDINODynamique(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteStructureDynamique(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteAssociatif(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bReferenceTableauAssociatif(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteTableauFixe(CSLevel* pclNiveau, bool bConserve, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteTableauDynamique(CSLevel* pclNiveau, bool bCopie, bool bConserve, CVM* pclVM, CXError* pclErreur);
  bool __bForceCopieTableauDynamique(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteConteneur(CSLevel* pclNiveau, bool bConserve, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteComposee(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bAffectePoint(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bAffecteRectangle(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bAffectePolice(CSLevel* pclNiveau, CXError* pclErreur);
  // The push of a composite (35) and of a query name as database element.
  bool __bEmpileComposee(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // The value object that a query name held in memory stands for.
  void __GetNomRequete(CXYString<wchar_t>& clNom) const;
  // The array the memory holds, created from the type's description when
  // absent and bCree; null (error filled when creating failed) otherwise.
  void* __pTableau(bool bCree, CVM* pclVM, CXError* pclErreur);
};

// A plain variable built in place in a variable manager's table: its
// storage is the manager's, so its last release frees nothing.
class CVariableMem : public CVariable {
 public:
  using CVariable::CVariable;
  // CVariable(flags); the declaring element and the association source
  // become the given element instance.
  CVariableMem(unsigned int nFlags, CInstanceElement* pclElement);
  static void* operator new(std::size_t, void* pPlace) noexcept { return pPlace; }
  static void operator delete(void*, std::size_t) noexcept {}
  static void operator delete(void*, void*) noexcept {}
  int veGetTypeObjetVariable() override { return GENRE_MEM; }
};

class CVariableSpecialMem : public CVariableSpecial {
 public:
  using CVariableSpecial::CVariableSpecial;
  CVariableSpecialMem(unsigned int nFlags, CInstanceElement* pclElement);
  static void* operator new(std::size_t, void* pPlace) noexcept { return pPlace; }
  static void operator delete(void*, std::size_t) noexcept {}
  static void operator delete(void*, void*) noexcept {}
  int veGetTypeObjetVariable() override { return GENRE_SPECIAL_MEM; }
};

// A read-only temporary (its refusal of every write comes with the special
// variable kinds).
class CVariableSpecialConst : public CVariableSpecial {
 public:
  static constexpr int kPOOL = recyclage::POOL_VARIABLE_SPECIAL_CONST;
  using CVariableSpecial::CVariableSpecial;

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CVariableSpecialConst>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CVariableSpecialConst>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CVariableSpecialConst>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CVariableSpecialConst>::Libere(p, n); }

  int veGetTypeObjetVariable() override { return GENRE_CONST; }
  CGeneriqueObjet* vpiCopie() override;
  // A constant is never written through a dynamic value nor made to
  // designate something else: 1149.
  bool vbAffecteAny(const CAny& clValeur, CVM* pclVM, CXError* pclErreur) override;
  bool vbAffecteValeurAny(const CAny& clValeur, STAccesIndice* pstIndice, CVM* pclVM, CXError* pclErreur) override;
  bool vbReferenceElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // Every write is refused with user error 1149.
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
};

// A variable declared by a loaded component (its reaching through the
// component comes with the component variables).
class CVariableComposante : public CVariableSpecial {
 public:
  static constexpr int kPOOL = recyclage::POOL_VARIABLE_COMPOSANTE;
  static constexpr unsigned int kERREUR_INDISPONIBLE = 5008;
  using CVariableSpecial::CVariableSpecial;
  // A variable of a component (its index in the component table), by the
  // number the component declares it under, for an element (-1: none); the
  // memory is the component's (flag 0x2), given at each use.
  CVariableComposante(int nComposante, int nVariable, int nElement);

  int eGetType() override { return TYPE_VARIABLE_COMPOSANTE; }
  // The language type of the component's type code in the machine's string
  // mode; 0 without a machine or before a use gave the type code.
  unsigned short vwGetFullType(CVM* pclVM) override;
  int nGetComposante() const noexcept { return m_nComposante; }
  int nGetVariable() const noexcept { return m_nVariable; }

  // Each use asks the component for the variable's current address (under
  // the language's critical section while several threads run, the call
  // record saying so), works on it through a temporary special variable
  // and tells the component when it wrote. Codes 133 (a holder of a
  // component object) and 111 (a component object) go through the native
  // object that wraps the component object.
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  // The deferred use: the memory becomes the component's current address
  // and the type its declaration type code; false when none is given.
  bool __bUtilisationDifferee(CVM* pclVM, CXError* pclErreur);
  // The value object of a component variable named in code: a native
  // object for codes 133 and 111, else a new component variable after a
  // successful deferred use (one reference); null on failure.
  static CGeneriqueObjet* s_pclCreeVariableComposante(int nComposante, int nVariable, CVM* pclVM, CXError* pclErreur);
  // The call record of a variable access: {machine, component, variable,
  // element, -1, 0, 1, section held}.
  static void s_InitAppel(STKLAppel& st, CVM* pclVM, int nComposante, int nVariable, int nElement, u8 bSection);

  // The language type of a component's declaration type code (the machine's
  // tables of declaration types, ANSI or Unicode string mode).
  static u16 s_wTypeLangage(int nCode, bool bAnsi) noexcept;
  // Whether a variable with these availability words does not exist on the
  // platform of this product code and options (one bit tested per product).
  static bool s_bIndisponible(u32 dwDisponibilite, u32 dwDisponibilite2, int nProduit, u32 dwOptions) noexcept;

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CVariableComposante>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CVariableComposante>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CVariableComposante>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CVariableComposante>::Libere(p, n); }

 private:
  enum EUse : int { USE_AFFECTE, USE_EMPILE, USE_INCREMENTE, USE_DECREMENTE };
  bool __bUse(EUse eUse, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags);

  int m_nComposante = -1;
  int m_nVariable = -1;
};

}  // namespace vj
