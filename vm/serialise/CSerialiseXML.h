// CSerialiseXML: the XML format of the serialisation walker (format 1): it
// writes SOAP-encoded XML text into a buffer in memory and hands it to the
// destination when the walk has succeeded.
//
// The document: "<?xml version="1.0"?>", CR LF; in the normal form a
// DOCUMENT element declaring the SOAP 1.1 encoding namespace holds the root
// value, then every instance once (an element with id="idN"), each place
// holding an instance writing an empty element with href="#idN". In the
// direct form (option 0x80000) the root value's element is the document
// element, instances are written inline where they are held (a cycle is
// refused: 2601), members marked as XML attributes (kind 34) become
// attributes of their owner's start tag, values inside dynamic values carry
// no type attribute. Markup in ASCII, text in UTF-8, names in UTF-8 (or in
// Windows-1252 when the name encoding is cleared); every start and end tag
// is indented by one TAB per depth; lines end with CR LF.
//
// Text escaping: " & ' < > become entities, CR becomes "&#13;"; TAB and LF
// pass; any other control code (byte 8 included) fails with user error
// 2609 (its code, and " (EOT)" for 4). A failed append (out of memory)
// makes the whole document fail: a cut document is never handed over.
//
// The process keeps the XML document manager of another component for the
// reading side (include/IGestionnaireXML.h), asked for once and released
// when the machine ends (s_Term).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "include/ISerialiseObjetComposante.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/serialise/CSerialise.h"

namespace vj {

class CGeneriqueCollectionModifiable;
class CKLCommunArray;
class CObjetTableau;
struct STElementDINO;
class CSerialiseXML;
class IAttributXML;
class IGestionnaireXML;
class INoeudXML;
class IObjetBase;
template <typename T>
class CXYString;

// The cursor a queue, stack or list reads its elements through: the child
// elements of the container's element, in document order.
class CDeserialiseConteneurXML final : public IDeserialiseConteneur {
 public:
  // The cursor starts on the first child element of pi (none: empty).
  CDeserialiseConteneurXML(CSerialiseXML& clSerialise, INoeudXML* pi);
  ~CDeserialiseConteneurXML();
  CDeserialiseConteneurXML(const CDeserialiseConteneurXML&) = delete;
  CDeserialiseConteneurXML& operator=(const CDeserialiseConteneurXML&) = delete;
  // IDeserialiseConteneur.
  bool vbElementConteneurPremier() override { return m_piCurseur != nullptr; }
  bool vbElementConteneurSuivant() override;
  bool vbDeserialiseElementConteneur(unsigned char* pbyValeur, const CTypeCommun& clType) override;

 private:
  CSerialiseXML& m_clSerialise;
  INoeudXML* m_piCurseur = nullptr;
};

// The XML type names by language type code (flag 0x100 cleared); an empty
// row writes no type attribute.
inline constexpr int kNB_TYPES_XML = 152;
extern const std::array<const char*, kNB_TYPES_XML> gpszTabTypeXML;

class CSerialiseXML : public CSerialise, public ISerialiseConteneur, public ISerialiseObjetComposante {
 public:
  static constexpr unsigned int kOPTION_DIRECT = 0x80000;
  static constexpr unsigned int kERREUR_CARACTERE = 2609;
  static constexpr unsigned int kERREUR_INTERNE = 2601;
  // Flags of the value writers.
  static constexpr int kFLAG_TYPE = 0x1;     // write the type attribute
  static constexpr int kFLAG_DIRECT = 0x2;   // a component object inline
  static constexpr int kFLAG_ANY = 0x20;     // the value comes out of a dynamic value
  static constexpr const char* kNAMESPACE_SOAP_ENC = "http://schemas.xmlsoap.org/soap/encoding/";

  // The name is the root element's name in the direct form.
  CSerialiseXML(int nOptions, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur);
  ~CSerialiseXML() override;

  // Names in UTF-8 (true, the default) or Windows-1252.
  void SetEncodageNomUTF8(bool b) noexcept { m_bNomUTF8 = b; }
  // The declaration and, in the normal form, the DOCUMENT start tag.
  void InitGeneration();
  // The document written so far.
  const std::string& sGetTexte() const noexcept { return m_sSortie; }

  // ---- Format operations of the walker.
  int veGetFormat() const override { return kFORMAT_XML; }
  bool vbRecupere(CGeneriqueObjet* pclDestination, CVM* pclVM, CXError* pclErreur) override;
  void vSetNomVariable(const wchar_t* pszNom) override;
  int _veObjetDINO(CObjetDINO* pcl) override;
  bool vbSerialiseTableau(CObjetTableau* pclTableau, unsigned char* pbyElements, int nOptions) override;
  bool vbSerialiseTableauAssociatif(CObjetAssociatif* pclTableau, int nOptions) override;
  bool vbSerialiseConteneur(CObjetConteneur* pclConteneur, int nOptions) override;
  bool __vbSerialiseInstance() override;
  bool _vbSerialiseInstance(CKLClass* pclClasse, const unsigned char* pby) override;

  // Component objects (CSerialiseXMLComposante.cpp).
  // The object writes its own text (IObjetComposante::vbSerialise through
  // this writer's ISerialiseObjetComposante face): 0 done, 2 failed.
  int veSerialiseSpecifique(CObjetDINO* pclObjet) override;
  // The class level element ("<Class>", or with the record's id under mode
  // 4; none under mode 2), then the class's description made current.
  bool vbAvantSerialiseMembreDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve, int nMode) override;
  void vApresSerialiseClasseDINO(CClasseDINOExec* pclClasse, CSerialiseClasse* pclSauve, int nMode) override;
  // One property: an element named by its tag name (typed when the
  // property's declared type is the dynamic value).
  bool __vbSerialiseProprieteDINO(const CInfoProprieteDINO* pclPropriete, CSLevel& clNiveau) override;
  // One accessor of kind 4, 8, 13, 14, 16, 17, 20 or 21: its items, each
  // a class level element with its properties; "<name/>" when it has none.
  bool vbSerialiseAccesseurDINO(CClasseDINOExec* pclClasse, int nAccesseur, CObjetDINO* pclObjet) override;

  // ISerialiseClasse.
  bool vbAvantSerialiseHeritage(CKLClass* pclClasse) override;
  bool vbSerialiseClasseBase(CKLClass* pclBase, const unsigned char* pbyBase, unsigned int nMode) override;
  bool vbAvantSerialiseMembre(CKLClass* pclClasse) override;
  bool vbSerialiseMembre(CKLClass* pclClasse, int nMembre, const unsigned char* pbyMembre) override;
  void vApresSerialiseClasse(CKLClass* pclClasse) override;

  // ISerialiseConteneur: one element of a queue, stack or list.
  bool vbSerialiseElementConteneur(const unsigned char* pbyValeur, const CTypeCommun& clType) override;

  // ISerialiseObjetComposante.
  int vnGetVersionISerialiseObjetComposante() override { return kVERSION; }
  void vSerialiseComposante(const CSimpleBuffer* pclBuffer) override;
  // Reading: the bytes the current element holds (Base64).
  void vDeserialiseComposante(CSimpleBuffer* pclBuffer) override;
  IObjetBase* vpiGetGenerateurJSON() override { return nullptr; }
  IObjetBase* vpiGetObjetJSON() override { return nullptr; }
  CVM* vpiGetVM() override { return m_pclVM; }

  // ---- Value writers (false stops the walk).
  // nNombre values of a type, nPas bytes apart (fixed for the kinds held
  // by pointer), with the flags above.
  bool __bSerialiseBalise(const char* pszNom, const unsigned char* pby, const CTypeCommun& clType, int nNombre,
                          int nPas, int nFlags);
  // One simple value as an attribute of the start tag being written.
  bool __bSerialiseAttribut(const char* pszNom, const unsigned char* pby, const CTypeCommun& clType);
  // Escapes UTF-8 text; false with 2609 for a control code.
  bool __bEncode_UTF8_XML(std::string& sCible, const char* p, std::size_t n);

  // ---- Reading (CSerialiseXMLLecture.cpp).
  // Strict (the default): a document that does not parse is a fatal error;
  // cleared by option 0x40000 of Deserialise.
  void SetStrict(bool b) noexcept { m_bStrict = b; }
  bool vbRenseigne(CGeneriqueObjet* pclSource, CVM* pclVM, CXError* pclErreur) override;
  bool vbAvantDeserialiseClasse(CKLClass* pclClasse) override;
  bool vbDeserialiseClasseBase(int nBase, CKLClass* pclBase, unsigned char* pbyBase,
                               ISourceAssociation* piSource) override;
  bool vbDeserialiseMembre(int nMembre, unsigned char* pbyMembre, ISourceAssociation* piSource) override;
  bool vbApresDeserialiseInstance() override;
  int veGetClasseInstanceSuivante(CKLClass*& pclClasse, int nNumero, CKLClass* pclAttendue) override;
  int veLitEnteteStructureInstanceSuivante(int nNumero) override;
  bool _vbDeserialiseInstance() override;
  bool vbDeserialiseTableau_USC(CObjetTableau* pclTableau) override;
  bool vbDeserialiseTableauAssociatif(CObjetAssociatif* pclTableau) override;
  bool vbDeserialiseConteneur(CObjetConteneur* pclConteneur) override;
  // A component object that reads itself from the current element.
  bool vbDeserialiseSpecifique(CObjetDINO* pclObjet) override;
  // Component objects read back (CSerialiseXMLComposante.cpp): the
  // description of the class made current; one property or collection
  // accessor found by its tag name (language 0, then 1, then 2) among the
  // current element's children (none: left as it is); the class of the
  // instance element at hand (its name through the main machine's
  // component classes, else the record's own object's class of that name).
  bool vbAvantDeserialiseClasseDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve) override;
  bool vbDeserialiseProprieteDINO(int nPropriete, CObjetDINO* pclObjet) override;
  bool vbDeserialiseAccesseurDINO(int nAccesseur, CObjetDINO* pclObjet) override;
  int veGetClasseDINOInstanceSuivante(CClasseDINOExec*& pclClasse, int nNumero) override;
  // One value of a type held by an element / an attribute: 2 read, 1 not
  // a kind read from there (left as it was), 0 failure. Options: 0x2
  // refuses component objects, 0x20 stores a decimal by pointer.
  int __eDeserialiseBalise(INoeudXML* pi, unsigned char* pby, const CTypeCommun& clType, int nOptions,
                           ISourceAssociation* piSource);
  int __eDeserialiseAttribut(IAttributXML* pi, unsigned char* pby, const CTypeCommun& clType);
  // The first child element of the current element of that name (one
  // reference), null when none.
  INoeudXML* __piGetElement(const char* pszNom);
  // The bytes of a text made valid UTF-8 as the loading makes them: each
  // byte that begins no valid sequence becomes "_".
  static void s_RepareUTF8(char* p, std::size_t n);

  // The XML document manager of the reading side.
  static IGestionnaireXML* s_piGetGestionnaireXML(CXError* pclErreur);
  static void s_Term();
  static inline IGestionnaireXML* ms_piGestionnaireXML = nullptr;

 private:
  // ---- Tag primitives (none ends a line).
  void __AjouteTabulation();
  void __AjouteTypeBalise(int nType);
  void __BaliseDebut(const char* pszNom, int nType, bool bFerme);
  void __BaliseDebutTab(const char* pszNom, int nType, bool bFerme);
  void __BaliseDebutID(const char* pszNom, int nNumero, bool bFerme);
  void __BaliseDebutIDTab(const char* pszNom, int nNumero, bool bFerme);
  void __BaliseFin(const char* pszNom);
  void __BaliseFinTab(const char* pszNom);
  void __BaliseVide(const char* pszNom);
  void __BaliseVideTab(const char* pszNom);
  void __BaliseREF(const char* pszNom, int nNumero, int nType);
  void __Ajoute(const char* p, std::size_t n);
  void __Ajoute(const char* psz) { __Ajoute(psz, std::char_traits<char>::length(psz)); }
  void __Ajoute(const std::string& s) { __Ajoute(s.data(), s.size()); }
  void __FinLigne() { __Ajoute("\r\n", 2); }

  // ---- Strings and binaries.
  bool __bSerialiseChaineUNICODE(const char* pszNom, const wchar_t* psz, std::size_t n, int nFlags);
  bool __bSerialiseChaineANSI(const char* pszNom, const char* psz, std::size_t n, int nFlags);
  bool __bSerialiseAttributChaineUNICODE(const char* pszNom, const wchar_t* psz, std::size_t n);
  bool __bSerialiseAttributChaineANSI(const char* pszNom, const char* psz, std::size_t n);
  void __SerialiseBinaire(const char* pszNom, const unsigned char* pby, std::size_t n, int nFlags);
  void __SerialiseAttributBinaire(const char* pszNom, const unsigned char* pby, std::size_t n);
  bool __bTexteUTF8(std::string& s, const wchar_t* psz, std::size_t n);
  bool __bTexteANSI(std::string& s, const char* psz, std::size_t n);
  // The text of a simple value; false when the kind has none here.
  bool __bTexteSimple(std::string& s, const unsigned char* pby, const CTypeCommun& clType);
  bool __bSerialiseUn(const char* pszNom, const unsigned char* pby, const CTypeCommun& clType, int nFlags);
  bool __bSerialiseAny(const char* pszNom, const unsigned char* pby, int nFlags);
  // The text of an enumeration (its value's name) or a combination (its
  // options' names joined by "+").
  static void __TexteEnumerationCombinaison(const unsigned char* pby, u16 wType, CXYString<wchar_t>& clTexte);

  // ---- Composite values.
  bool __bSerialiseTableau(const char* pszNom, const CKLCommunArray& clDescription, const unsigned char* pbyElements,
                           CObjetTableau* pclTableau, int nFlags);
  bool __bSerialiseTableauAssociatif(const char* pszNom, CObjetAssociatif* pclTableau, int nFlags);
  bool __bSerialiseConteneur(const char* pszNom, CObjetConteneur* pclConteneur, int nFlags);
  bool __bSerialiseStructureStatique(const char* pszNom, const unsigned char* pby, const CTypeCommun& clType, int nFlags);
  bool __bSerialiseStructureDynamique(const char* pszNom, const unsigned char* pby, int nFlags);
  bool __bSerialiseInstanceClasse(const char* pszNom, CInstanceClasse* pclInstance, int nFlags);
  bool __bSerialiseClasseStructureDirect(const char* pszNom, const unsigned char* pby, CKLClass* pclClasse);
  // A component object: "<name/>" for none; inline with flag 2 or in the
  // direct form; its own text when it writes itself in XML; else
  // registered and referred to by its number.
  bool __bSerialiseInstanceDINO(const char* pszNom, CObjetDINO* pclObjet, int nFlags);
  bool __bSerialiseInstanceDINODirect(const char* pszNom, CClasseDINOExec* pclClasse, CObjetDINO* pclObjet, int nFlags);
  // One item of a component collection.
  bool __bSerialiseSousElement(IObjetBase* piElement);
  // The component walk of an object written inline (a cycle: 2601).
  bool __bParcoursDINO(CClasseDINOExec* pclClasse, CObjetDINO* pclObjet, int nMode);
  // A component class level's name in the machine's internal language.
  static const char* __pszNomClasseDINO(CClasseDINOExec* pclClasse);
  // The element name of an item in the direct form (its class's
  // serialisation name, else "item").
  std::string __sNomItem(const CTypeCommun& clType) const;
  const char* __pszNomRacine() const;
  bool bDirect() const noexcept { return (static_cast<unsigned int>(m_nOptions) & kOPTION_DIRECT) != 0; }

  std::string m_sNomRacine;
  std::string m_sNomVariable;
  std::string m_sSortie;
  int m_nProfondeur = 0;
  bool m_bNomUTF8 = true;
  bool m_bEchecAjout = false;                           // an append failed: the document is cut
  std::vector<const void*> m_tabDirectEnCours;        // instances being written inline

  // ---- Reading.
  bool __bDeserialiseVariant(INoeudXML* pi, unsigned char* pby);
  bool __bDeserialisePoint(INoeudXML* pi, unsigned char* pby, int nNombre);
  bool __bDeserialiseBIN(const char* psz, unsigned char* pby, const CTypeCommun& clType);
  bool __bDeserialiseTableau(INoeudXML* pi, CObjetTableau* pclTableau);
  bool __bDeserialiseElementTableauFixe(const CKLCommunArray& clDescription, unsigned char* pby);
  bool __bDeserialiseTableauFixe(INoeudXML* pi, const CKLCommunArray& clDescription, unsigned char* pby);
  bool __bDeserialiseTableauAssociatif(INoeudXML* pi, CObjetAssociatif* pclTableau);
  bool __bDeserialiseConteneur(INoeudXML* pi, CObjetConteneur* pclConteneur);
  bool __bDeserialiseInstanceStructure(INoeudXML* pi, unsigned char* pby, const CTypeCommun& clType,
                                       signed char bDynamique);
  bool __bDeserialiseInstanceClasse(INoeudXML* pi, unsigned char* pby, CKLClass* pclClasse,
                                    ISourceAssociation* piSource);
  // A component object slot (the declared component class, when known):
  // "href" registers the reference; without it, an object that writes
  // itself in XML reads its own text in place when the element has
  // content, any other object is let go.
  bool __bDeserialiseInstanceDINO(INoeudXML* pi, unsigned char* pby, CClasseDINOExec* pclClasse, int nOptions);
  // The object a property gives, filled from its element: a reference
  // makes it the instance of that number (filled by the instance section);
  // without one it reads its own text, or its properties and accessors
  // from the element. No object: false.
  bool __bDeserialiseObjetDINOPorte(INoeudXML* pi, CObjetDINO* pclObjet);
  // The element of a property / accessor of the current component class.
  INoeudXML* __piGetElementDINO(int nIndice, bool bAccesseur, const STElementDINO* pclElement);
  // One new element added to the collection per child element of the
  // current element, each read from its child by its class.
  bool __bDeserialiseCollection(CGeneriqueCollectionModifiable* pclCollection);
  // The component object of a value read from the current element by its
  // class; none: false.
  bool __bDeserialiseSousElement(CGeneriqueObjet* pclValeur);
  // The image memo named by the element's text.
  bool __bDeserialiseImage(INoeudXML* pi, unsigned char* pby);
  // Enumerations (135) and combinations (136) assigned by name.
  int __eDeserialiseEnumeration(const CXYString<wchar_t>& s, unsigned char* pby, const CTypeCommun& clType);
  // "href" (#idN): N, kREFERENCE_AUCUNE or kREFERENCE_INVALIDE; "id"
  // (idN): N or kREFERENCE_INVALIDE.
  static constexpr u32 kREFERENCE_AUCUNE = 0xFFFFFFFEu;
  static constexpr u32 kREFERENCE_INVALIDE = 0xFFFFFFFFu;
  u32 __dwGetReferenceInstance(INoeudXML* pi);
  u32 __dwGetIdentifiantInstance(INoeudXML* pi);
  // The current element replaced by pi (a reference taken) for a nested
  // read; the previous one comes back with __Restaure.
  INoeudXML* __piEchange(INoeudXML* pi);
  void __Restaure(INoeudXML* piAncien);
  // The current element moves to its next sibling element.
  void __AvanceCourant();
  bool __bErreurInterne();

  INoeudXML* m_piDocument = nullptr;
  INoeudXML* m_piCourant = nullptr;
  bool m_bStrict = true;
  bool m_bAvanceConteneur = true;  // arrays and containers move the current element on
};

}  // namespace vj
