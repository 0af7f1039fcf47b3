// CClasseDINO: a native class that a component declares (a class record
// STKLOClasse, include/STKLFonction.h), as the registry of declarations
// keeps it; CClasseDINOExec adds what the running machine needs: the
// elements built once, on first need, under the class's mutex.
//
// Type identifier: "+:", the component number in three digits, ":", the
// class number, ":", the component's short name, ":", the class name
// ("+:000:0:VM:Cadre"). The short identifier is the text before the third
// ":" ("+:000:0"); the component and class numbers are the second and third
// fields read in base 10 (at most 8 characters each). A text with fewer than
// three ":" is its own short identifier and yields no numbers (they are left
// as they were).
//
// Names: four sets of three names (French, English, Chinese): the class
// name, the plural, the name for XML and a fourth set, given by the
// registry. Language -1 is the machine's internal language (12 French, 4
// Chinese, any other English); a language above 2 is French.
//
// Elements: one per property and accessor record and per distinct name of
// it (a name shared by several languages is one element). Each language has
// a table holding, per record, the element of its name in that language, or
// of the nearest entry of a higher language, or of the last entry: entries
// for French and Chinese leave English with the Chinese element. A name of
// every language (254) makes an element found by name but held by no
// language table and never proposed. Records flagged 0x800 are left out
// unless the registry loads everything.
//
// Flags of records are translated unless everything is loaded: flags 2 bit
// 8 sets flags 1 bit 30, bit 2 sets flags 1 bit 31, bit 3 sets flags 2 bit
// 0, bit 4 sets flags 1 bit 25.
//
// Threads: built while a component loads under the registry's control; the
// element build is serialised by the class's recursive mutex; afterwards
// the class is read-only.
#pragma once

#include <atomic>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vm/classes/CKLCommunClass.h"
#include "vm/objects/CDefinitionTypeComplexe.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

struct STKLOClasse;
struct STKLOPropriete;
struct STKLOAccesseur;
class CDumpBuffer;
class CDumpMemoire;
class CGeneriqueAccesPropriete;
class CInfoComposante;
class CObjetDINO;
class CNomStandard;
class CSerialise;
class ISerialiseDINO;
class CVM;
enum class EOperateurPropriete : int;
class CXError;
class IObjetDINO;
class ITypeManager;

// One element of a native class: a property or an accessor under one name.
struct STElementDINO {
  static constexpr std::uint32_t kDISPONIBLE_LECTURE = 1;
  static constexpr std::uint32_t kDISPONIBLE_ECRITURE = 2;

  bool bAccesseur = false;
  int nIndice = 0;             // the record's index in the class's table
  std::uint32_t nHash = 0;     // the record's name hash
  std::uint32_t nDisponible = 0;  // properties: 1 readable, 2 writable
  std::uint32_t nLangues = 0;  // 1 French, 2 English, 4 Chinese; 0 every language
  std::uint32_t nFlags1 = 0;
  std::uint32_t nFlags2 = 0;
  int nGenre = 0;              // accessors: the kind
  std::uint8_t nAcces = 0;     // the element's access
  std::uint8_t nAccesLecture = 0;   // properties: 2 readable, else 8
  std::uint8_t nAccesEcriture = 0;  // properties: 2 writable, else 8
  std::wstring sNom;
  std::string sBaliseXML;  // the name without accents, UTF-8
  CTypeCommun clType;

  // The element's XML tag name: its name without accents, in UTF-8.
  const char* _pszGetNomBaliseXML() const { return sBaliseXML.c_str(); }

  // Visible: flags 1 bit 0 clear (and for an accessor a kind other than 6,
  // 7, 10, 11 and 12).
  bool bVisible() const;
  // Proposed in a language (0, 1, 2; 254 never; any other as French).
  bool bProposeElement(int nLangue) const;
};

class CClasseDINO : public CKLCommunClass {
 public:
  explicit CClasseDINO(const wchar_t* pszTypeID);
  ~CClasseDINO() override;

  static void s_MakeTypeIDCourt(const wchar_t* pszTypeID, std::wstring& sCourt, int& nComposante, int& nClasse);
  // A text without accents (mapping mode 2), as UTF-8: the names of XML
  // tags.
  static std::string s_sUTF8SansAccent(const std::wstring& s);
  // The class number of a record's type identifier (-1 when absent).
  static int s_nGetNumeroClasse(const STKLOClasse* pst, int nCodePage);
  // The translation of a record's flags (unless bChargeTout).
  static void s_TraduitFlags(std::uint32_t& nFlags1, std::uint32_t& nFlags2, bool bChargeTout);

  int nGetComposante() const { return m_nComposante; }
  int nGetClasse() const { return m_nClasse; }
  const std::wstring& sGetTypeIDCourt() const { return m_sTypeIDCourt; }
  const STKLOClasse* pstGetClasse() const { return m_pstClasse; }
  std::uint32_t nGetFlags1() const { return m_nFlags1; }
  std::uint32_t nGetFlags2() const { return m_nFlags2; }

  // Attaches the record and translates its flags.
  void SetDescriptionClasse(const STKLOClasse* pst, bool bChargeTout);
  // The four name sets (French, English, Chinese each).
  void SetNomClasse(const std::wstring* ptabNom, const std::wstring* ptabNom2, const std::wstring* ptabNomXML,
                    const std::wstring* ptabNom4);
  // Sets 0, 1 and 3 (the name for XML: sGetNomXML).
  const std::wstring& sGetNom(int nJeu, int nLangue) const;
  const std::string& sGetNomXML(int nLangue) const;
  // The two words the registry sets.
  std::uintptr_t& nMotRegistre(int n) { return m_tabMotRegistre[n & 1]; }

  // The class name in a language (see the top).
  const wchar_t* vpszGetNomLangue(eLANGUE eLangue) const override;
  const wchar_t* vpszGetTypeIDComplet() const override { return m_sTypeID.c_str(); }
  bool vbDescriptionIdentique(const CKLCommunClass& autre) const override { return this == &autre; }
  void Termine() override {}
  int vnGetSize() const override { return static_cast<int>(sizeof(void*)); }
  int vnGetTailleType(eTYPEPLATEFORMEEXEC, signed char) const override { return static_cast<int>(sizeof(void*)); }
  void vSave(CVJBufferMark&, unsigned int, IGestType*) const override {}
  bool vbLoad(CVJBufferMark&, unsigned int, IGestType*) override { return false; }
  bool vbTypeEtendu(unsigned short, unsigned int) const override { return false; }

 protected:
  int m_nComposante = -1;
  int m_nClasse = -1;
  std::wstring m_tabNom[4][3];
  std::string m_tabNomXML[3];  // set 2 without accents, UTF-8
  const STKLOClasse* m_pstClasse = nullptr;
  std::wstring m_sTypeID;
  std::wstring m_sTypeIDCourt;
  std::uint32_t m_nFlags1 = 0;
  std::uint32_t m_nFlags2 = 0;
  std::uintptr_t m_tabMotRegistre[2] = {};
};

class CObjetDefinitionType;
class IObjetComposante;

// Its reflection face (CDefinitionTypeComplexe): its name in the internal
// language, kind 2, type word 111, size of a component object reference;
// its member, property, method and base collections stay empty.
class CClasseDINOExec final : public CClasseDINO, public CDefinitionTypeComplexe {
 public:
  explicit CClasseDINOExec(const wchar_t* pszTypeID) : CClasseDINO(pszTypeID) {}
  ~CClasseDINOExec() override;

  // ---- reflection
  const wchar_t* vpszGetNom() const override;
  int veGetType() const override { return 2; }
  int vnGetTypeKelvish(signed char /*bUnicode*/) const override { return 111; }
  int vnGetTaille() const { return static_cast<int>(sizeof(void*)); }
  CClasseDINOExec* vpclGetCClasseDINOExec() override { return this; }
  // The definition object the class keeps, made on first use (no
  // reference added; null when none can be made).
  IObjetBase* vpiGetObjetDefinition() override;
  CObjetDefinitionType* pclGetObjetDefinition();
  void _vRemplitCollection() override {}

  // Takes the fields of the record that the format version carries and,
  // with bConstruitElement, builds the elements now.
  void ConstruitDescription(const STKLOClasse* pst, ITypeManager* piTypeManager, int nFormat, bool bChargeTout,
                            bool bConstruitElement, CInfoComposante* pclInfo);
  // Builds the elements on first need (once; under the mutex while threads
  // run), with the registry's type manager and the component's reader.
  // REQUIRES: s_SetRegistre was given the registry's faces.
  void ConstruitDescription();
  bool bElementsConstruits() const { return m_bConstruit; }
  // Ends the class when its type description ends: its elements go (an
  // element's type may hold this very class), it is never built again.
  void Termine() override;

  // The registry that lazy builds use: its type manager, its load-all flag,
  // and the reader of a component number and the loading of class names.
  struct IRegistre {
    virtual ITypeManager* piTypeManager() = 0;
    virtual bool bChargeToutRegistre() = 0;
    virtual CInfoComposante* pclInfoComposante(int nComposante) = 0;
    virtual void ChargeNomClasse(CClasseDINOExec& cl) = 0;

   protected:
    ~IRegistre() = default;
  };
  static void s_SetRegistre(IRegistre* pi);

  const void* pFoncteur() const { return m_pFoncteur; }
  void* pfnRAZ() const { return m_pfnRAZ; }
  void* pfnClone() const { return m_pfnClone; }

  // ---- lookups (each builds the elements first)
  const STElementDINO* pclGetPropriete(const wchar_t* pszNom);
  const STElementDINO* pclGetAccesseur(const wchar_t* pszNom);
  const STElementDINO* pclGetProprieteHash(std::uint32_t nHash);
  const STElementDINO* pclGetAccesseurHash(std::uint32_t nHash);
  const STElementDINO* pclGetProprieteLangue(int nIndice, int nLangue);
  const STElementDINO* pclGetAccesseurLangue(int nIndice, int nLangue);
  const STElementDINO* pclGetProprieteDefaut();
  // Null for kinds 15 to 21; the first accessor of the kind otherwise.
  const STElementDINO* pclGetAccesseurTypeImplicite(int nGenre);
  // Kinds 4, 8, 13, 14: the first with the preferred-writable bit when
  // asked, else the first.
  const STElementDINO* pclGetAccesseurUneDimensionImplicite(bool bEcriturePreferee);
  const STElementDINO* pclGetAccesseurDeuxDimensionsImplicite();
  // Kinds 1, 2, 4, 8, 13, 14: the first.
  const STElementDINO* pclGetAccesseurParcoursImplicite();
  // For a loop variable of that type (null: none, as above): the first of
  // kinds 1, 2, 4, 5, 8, 9, 13, 14 whose element type suits it.
  const STElementDINO* pclGetAccesseurParcoursImplicite(const CTypeCommun* pclTypeVariable);
  // The first interface entry of a number; null when none.
  const void* pstGetInterface(std::uint32_t nInterface) const;
  // Fixed association numbers of two outside classes.
  int nGetAttributAssociation() const;
  int nGetInformationAssociation() const;
  // Visits the class and, when its visit answers 1, with option 0x200 the
  // properties and with 0x400 the accessors of a language's tables; 2 for a
  // language above 2 or a class without record, or when a visit stops.
  int eVisiteElementKL(class IVisiteurElementKL& clVisiteur, int nLangue, unsigned int nOptions);
  // True when the text is the class name of set 0, 1 or 2 (case and
  // accents ignored).
  bool vbCompareNom(const wchar_t* pszNom) const override;

  // ---- objects
  // The record's global-object function: (call context, error) -> the
  // component object with a reference for the caller, or null.
  using PFN_ObjetGlobal = IObjetComposante* (*)(void* pContexte, CXError* pclErreur);
  // The class's global object as a language value: the record's function
  // is called, its object wrapped (IObjetDINO::s_pclGetKLObjetDINO) and
  // the returned reference released. Null when the record has no such
  // function or the object gives none or cannot be wrapped.
  IObjetDINO* pclGetObjetGlobal(void* pContexte, CXError* pclErreur);
  // The component walk of one object through the hooks of ISerialiseDINO
  // (order in vm/serialise/ISerialiseDINO.h): an object that writes itself
  // in the hooks' format does so (2 failed, 0 done, else go on); then each
  // property that the filter accepts and whose entry in the serialisation
  // language exists and is not hidden (access 64), then each such
  // accessor. False at the first refusal; what was written stays.
  bool bFonctionSerialise(ISerialiseDINO* piSerialise, CObjetDINO* pclObjet, int nMode);
  // The reading walk: vbAvantDeserialiseClasseDINO, vbAvantDeserialiseMembreDINO,
  // each serialisable property (vbDeserialiseProprieteDINO), each
  // serialisable accessor (vbDeserialiseAccesseurDINO),
  // vApresDeserialiseClasseDINO; false at the first false answer.
  bool bFonctionDeserialise(CSerialise* pclSerialise, CObjetDINO* pclObjet, int nMode);
  // The entry of a property / accessor record in the serialisation
  // language when the record is marked serialisable (flag 0x02), the entry
  // exists and is not hidden; null otherwise.
  const STElementDINO* pclGetProprieteSerialisee(int nPropriete);
  const STElementDINO* pclGetAccesseurSerialise(int nAccesseur);
  // The name language of serialisation: 2 when the machine's internal
  // language is 4, 0 when it is 12, 1 otherwise.
  static int s_nLangueSerialisation();

  // ---- property paths on the class's objects (CAccesProprieteDINO.h)
  // The first step for a name and its operator, or null with the error:
  // - an empty name: the machine's standard-property step;
  // - "[...]": the two-dimension accessor (kinds 5, 9) for two indexes, the
  //   one-dimension accessor (writable preferred) for one; none: the
  //   machine's dimension error;
  // - an attribute: the first kind-11 accessor; none: user error 1180 with
  //   the name;
  // - a member on a class with a kind-6 accessor: that sub-element;
  // - otherwise a property of the name, else an accessor of the name (to
  //   be indexed), else the machine's standard property of the name.
  CGeneriqueAccesPropriete* pclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur, CVM* pclVM,
                                                  CXError* pclErreur);

  // ---- memory dump of an object's members (CClasseDINODump.cpp)
  // Each serialised property (read through its getter) declared under its
  // name, then the component objects of each serialised collection
  // accessor (kinds 4, 8, 16, 17) dumped as "name[1]", "name[2]"...; the
  // object's block (pEnregistrement) uses each. False as soon as a getter
  // or an element's dump fails (the error filled by the callee).
  bool bDumpMemoireMembre(CDumpMemoire& clDump, CObjetDINO& clObjet, const void* pEnregistrement, CVM* pclVM,
                          CXError* pclErreur);

 private:
  void __ConstruitElements(ITypeManager* piTypeManager, bool bChargeTout, CInfoComposante* pclInfo);
  void __Ajoute(bool bAccesseur, const void* pEntree, int nIndice, ITypeManager* piTypeManager, bool bChargeTout,
                CInfoComposante* pclInfo);
  const STElementDINO* __pclPremierAccesseur(std::initializer_list<int> tabGenre, bool bEcriturePreferee);
  // The entry of a record in the serialisation language, unless hidden
  // (access 64); null otherwise.
  const STElementDINO* __pclMembreSerialise(bool bAccesseur, std::size_t i);

  void DimensionInterdite(CVM* pclVM, CXError* pclErreur);

  std::recursive_mutex m_clMutex;
  std::atomic<CObjetDefinitionType*> m_pclObjetDefinition{nullptr};  // one reference, detached at the end
  bool m_bConstruit = false;  // the language tables exist
  std::vector<std::unique_ptr<STElementDINO>> m_tabElement;  // owned, in making order
  std::vector<STElementDINO*> m_tabPropriete[3];
  std::vector<STElementDINO*> m_tabAccesseur[3];
  const STElementDINO* m_pclDefaut = nullptr;
  const void* m_pFoncteur = nullptr;
  void* m_pfnRAZ = nullptr;
  void* m_pfnClone = nullptr;
};

}  // namespace vj
