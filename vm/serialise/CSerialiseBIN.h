// CSerialiseBIN: the binary format of the serialisation walker. The layout
// it writes and reads has one home: FormatBIN.h.
//
// Writing: the walker visits the root and the instances; this format
// appends their bytes to the data block, and __Recupere builds the
// container (header, the class descriptions of the classes met, the data).
// The variable layer serialises a variable's value with bSerialise, takes
// the container with __Recupere and ends with bTermine.
//
// Reading: bRenseigne checks the container (2605 when damaged) and loads
// the class descriptions; bDeserialise reads the root, then the walker's
// instance loop asks this format for each record. The reader distrusts its
// input: every read stays inside the data block (else the read fails);
// members are bound by name (CSerialiseClasse), stream members the program
// lacks are skipped by their stream type, values whose stream type differs
// from the destination's are converted. Instance records are found by
// their number: before the first record is read, every record is located
// by skipping it through its class description, so a reader that meets
// the references in another order than the writer still reads each
// instance's own record.
//
// s_pclCree makes the serialiser the variable layer uses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/serialise/CSerialise.h"

namespace vj {

class CAny;
class CGeneriqueCollectionModifiable;
class CGeneriqueObjet;
class CInstanceClasse;
class CObjetTableau;
class CVM;
class CXError;

// The request to read count values (source position in the data block,
// types, destination).
struct STDeserialise {
  u64 nSource = 0;       // position of the first stream value
  u64 nSuivant = 0;      // out: the position after the values read
  const CTypeCommun* pclTypeSource = nullptr;
  int nTailleSource = 0;  // out: the stream size of one value (fixed-size kinds)
  unsigned char* pbyDestination = nullptr;
  const CTypeCommun* pclTypeDestination = nullptr;
  int nTailleDestination = 0;  // bytes between two destination values
  int nNombre = 1;
  ISourceAssociation* piSource = nullptr;
};

class CSerialiseBIN;

// The element writer and reader that a queue, stack or list uses: one
// element at a time, encoded by the container's element type; reading, the
// elements are read with the container's current element type.
class CSerialiseConteneurBIN final : public ISerialiseConteneur, public IDeserialiseConteneur {
 public:
  CSerialiseConteneurBIN(CSerialiseBIN& clSerialise, u64 nPosition, u32 nNombre)
      : m_clSerialise(clSerialise), m_nPremier(nPosition), m_nPosition(nPosition), m_nNombre(nNombre) {}
  // Writes one element (encoded by the type) and counts it.
  bool vbSerialiseElementConteneur(const unsigned char* pbyValeur, const CTypeCommun& clType) override;
  // Reading: back to the first element; whether it exists / whether a
  // next one does; one element read with the container's element type.
  bool vbElementConteneurPremier() override {
    m_nCourant = 0;
    m_nPosition = m_nPremier;
    return m_nCourant < m_nNombre;
  }
  bool vbElementConteneurSuivant() override { return ++m_nCourant < m_nNombre; }
  bool vbDeserialiseElementConteneur(unsigned char* pbyValeur, const CTypeCommun& clType) override;
  u32 nGetNombre() const noexcept { return m_nNombre; }
  u64 nGetPosition() const noexcept { return m_nPosition; }

 private:
  CSerialiseBIN& m_clSerialise;
  u64 m_nPremier;   // reading: the first element
  u64 m_nPosition;  // reading: the current element
  u32 m_nNombre;    // written / announced
  u32 m_nCourant = 0;
};

class CSerialiseBIN : public CSerialise {
 public:
  static constexpr unsigned int kERREUR_INVALIDE = 2605;
  static constexpr unsigned int kTAILLE_ENTETE = 24;
  static constexpr unsigned long kTAILLE_INITIALE = 32768;
  // Answers of __eDeserialise.
  enum EDeserialise : int { LECTURE_ECHEC = 0, LECTURE_NON_TRAITEE = 1, LECTURE_FAITE = 2 };

  CSerialiseBIN(int nOptions, CVM* pclVM, CXError* pclErreur);
  CSerialiseBIN() : CSerialiseBIN(0, nullptr, nullptr) {}
  ~CSerialiseBIN() override;

  // Compatibility-16 mode: set by the creator before the walk.
  void SetCompatible16(bool b) noexcept { m_bCompatible16 = b; }

  using CSerialise::bDeserialise;
  using CSerialise::bSerialise;
  using CSerialise::bTermine;
  // ---- The variable layer's entry points.
  virtual bool bSerialise(CGeneriqueObjet* pclObjet) { return CSerialise::bSerialise(pclObjet); }
  // The finished container, appended at the buffer's cursor.
  virtual void __Recupere(CVJBuffer& clSortie);
  virtual bool bTermine() { return CSerialise::bTermine(); }
  // Checks the container and loads the class descriptions; 2605 on the
  // given error object when it is damaged. The bytes must stay until the
  // read ends.
  virtual bool bRenseigne(const unsigned char* pby, unsigned long nTaille, CXError* pclErreur);
  virtual bool bDeserialise(CGeneriqueObjet* pclObjet) { return CSerialise::bDeserialise(pclObjet); }

  // A new serialiser for the variable layer.
  static std::unique_ptr<CSerialiseBIN> s_pclCree(unsigned int nOptions, CVM* pclVM, CXError* pclErreur);

  // ---- Format operations of the walker.
  int veGetFormat() const override { return kFORMAT_BINAIRE; }
  bool vbRecupere(CGeneriqueObjet* pclDestination, CVM* pclVM, CXError* pclErreur) override;
  bool vbRenseigne(CGeneriqueObjet* pclSource, CVM* pclVM, CXError* pclErreur) override;

  // Writing hooks.
  bool vbAvantSerialiseInstance(CKLClass* pclClasse) override;
  void vApresSerialiseInstance(CKLClass* pclClasse) override;
  bool vbSerialiseClasseBase(CKLClass* pclBase, const unsigned char* pbyBase, unsigned int nMode) override;
  bool vbAvantSerialiseMembre(CKLClass* pclClasse) override;
  bool vbSerialiseMembre(CKLClass* pclClasse, int nMembre, const unsigned char* pbyMembre) override;
  bool vbSerialiseTableau(CObjetTableau* pclTableau, unsigned char* pbyElements, int nOptions) override;
  bool vbSerialiseTableauAssociatif(CObjetAssociatif* pclTableau, int nOptions) override;
  bool vbSerialiseConteneur(CObjetConteneur* pclConteneur, int nOptions) override;

  // Component walk hooks (CSerialiseBINComposante.cpp): a record "D101",
  // the description's number, each serialisable property by the type of
  // the value its getter gives, each collection accessor's block, "CLA2".
  bool vbAvantSerialiseInstanceDINO(CClasseDINOExec* pclClasse) override;
  bool vbAvantSerialiseMembreDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve, int nMode) override;
  bool __vbSerialiseProprieteDINO(const CInfoProprieteDINO* pclPropriete, CSLevel& clNiveau) override;
  // An accessor of kind 4, 8, 16 or 17: u32 L, u32 n, n component object
  // references; other kinds write nothing. No accessor object: false.
  bool vbSerialiseAccesseurDINO(CClasseDINOExec* pclClasse, int nAccesseur, CObjetDINO* pclObjet) override;
  void vApresSerialiseInstanceDINO(CClasseDINOExec* pclClasse) override;
  // An object that writes itself: "D102", u32 L, two buffer headers and its
  // bytes; 0 written, 2 refused.
  int veSerialiseSpecifique(CObjetDINO* pclObjet) override;
  // A component object reference: 0xFFFFFFFF none, 0xFFFFFFFE and its own
  // block, else the number of its record (registered when new).
  bool __bSerialiseObjetDINO(CObjetDINO* pclObjet);

  // Reading hooks.
  int veGetClasseDINOInstanceSuivante(CClasseDINOExec*& pclClasse, int nNumero) override;
  bool vbAvantDeserialiseClasseDINO(CClasseDINOExec* pclClasse, CSerialiseClasse*& pclSauve) override;
  // Locates the data of each described property and accessor (those with
  // an empty name have none) and moves past them.
  bool vbAvantDeserialiseMembreDINO() override;
  // A property bound by position: a component object property fills the
  // object it holds (registered under the stored number); an array
  // property reads into its array; any other type is read and set through
  // the setter (a value not handled leaves the property as it is).
  bool vbDeserialiseProprieteDINO(int nPropriete, CObjetDINO* pclObjet) override;
  // A collection accessor: each stored number adds a new element whose
  // component object becomes the instance of that number.
  bool vbDeserialiseAccesseurDINO(int nAccesseur, CObjetDINO* pclObjet) override;
  // The object reads its own block at the cursor ("D102", headers of
  // version 1); false when it no longer writes itself in this format.
  bool vbDeserialiseSpecifique(CObjetDINO* pclObjet) override;
  bool vbAvantDeserialiseClasse(CKLClass* pclClasse) override;
  bool vbDeserialiseClasseBase(int nBase, CKLClass* pclBase, unsigned char* pbyBase,
                               ISourceAssociation* piSource) override;
  bool vbAvantDeserialiseMembre() override;
  bool vbDeserialiseMembre(int nMembre, unsigned char* pbyMembre, ISourceAssociation* piSource) override;
  bool vbApresDeserialiseInstance() override;
  int veGetClasseInstanceSuivante(CKLClass*& pclClasse, int nNumero, CKLClass* pclAttendue) override;
  int veLitEnteteStructureInstanceSuivante(int nNumero) override;
  bool vbDeserialiseTableau_USC(CObjetTableau* pclTableau) override;
  bool vbDeserialiseTableauAssociatif(CObjetAssociatif* pclTableau) override;
  bool vbDeserialiseConteneur(CObjetConteneur* pclConteneur) override;

  // ---- Element encoders: nNombre values of a type, nTaille bytes apart.
  bool __bSerialise(const unsigned char* pby, const CTypeCommun& clType, int nNombre, unsigned long nTaille);
  // The array block of an array object / of a fixed array's elements.
  bool __SerialiseTableau(CObjetTableau* pclTableau);
  bool __SerialiseTableauFixe(const CKLCommunArray& clDescription, const unsigned char* pbyElements);
  void __SerialiseType(const CTypeCommun& clType);
  // The complete type of an associative array's values (the class or
  // structure named).
  void __SerialiseTypeComplet(const CTypeCommun& clType);
  // One dynamic value as a variant block; false when a nested value fails.
  bool __bSerialiseVariant(const unsigned char* pby);
  bool __SerialiseTableauAssociatif(CObjetAssociatif* pclTableau);
  // Encoders by kind: numbers and dates as held (a boolean as one byte,
  // 14 as all 64 bits), wide dates and times as the low bytes of their
  // characters, 8-bit dates and times as held, rectangles (16 bytes), a
  // variant's Unicode text (byte count, UTF-16), enumerations and
  // combinations (u32 L, u32 n, n wide characters of 4 bytes), image memos
  // (u32 L, then u16 0 and the name, u16 2 and the data, or u16 1).
  void __SerialiseNumerique(const unsigned char* pby, u16 wType, int nNombre, unsigned long nTaille);
  void __SerialiseDateW(const unsigned char* pby, int nNombre, unsigned long nTaille);
  void __SerialiseTimeW(const unsigned char* pby, int nNombre, unsigned long nTaille);
  void __SerialiseDateTimeA(const unsigned char* pby, u16 wType, int nNombre, unsigned long nTaille);
  bool __bSerialiseRectangle(const unsigned char* pby);
  void __SerialiseChaineUnicodeVariant(const wchar_t* psz, unsigned long n);
  bool __bSerialiseEnumerationCombinaison(const unsigned char* pby, u16 wType);
  void __SerialiseMemoImage(const unsigned char* pby);
  // References: the record's number (registered when new), 0xFFFFFFFF for
  // none (a class instance destroyed or in error too); a static structure
  // that cannot be registered writes nothing.
  bool __SerialiseInstanceClasse(CInstanceClasse* pclInstance);
  bool __SerialiseStructureDynamique(const unsigned char* pby);
  bool __SerialiseStructureStatique(const unsigned char* pby, const CTypeCommun& clType);
  bool __SerialiseConteneur(CObjetConteneur* pclConteneur);
  // The class descriptions (u32 N and N sections).
  void __SerialiseDescriptionClasse(CVJBuffer& clBloc);
  // A name: Windows-1252 in compatibility-16 mode, else the marked UTF-8
  // string.
  void __EcritChaineCompatibleAlgo16(CVJBuffer& clBuffer, const wchar_t* psz) const;

  // ---- Value reading.
  EDeserialise __eDeserialise(STDeserialise& st);
  // Moves the cursor over one stream value of a type / over one marked
  // block (its marks checked) / over a component object reference (and
  // the object's own block after 0xFFFFFFFE); false when it is damaged.
  bool __bDecalePointeurDonnees(const CTypeCommun& clType);
  bool __bDecaleTableau();
  bool __bDecaleTableauAssociatif();
  bool __bDecaleConteneur();
  bool __bDecaleVariant();
  bool __bDecaleDINO();
  // The stream size of a decimal of a precision: 2 + its memory (18 bytes
  // for precision 0).
  static u64 __s_nGetTailleNumerique(u8 nPrecision);
  // The position of the read cursor in the data block.
  u64 nGetCurseur() const noexcept { return m_nCurseur; }

  const CVJBuffer& clGetDonnees() const noexcept { return m_clDonnees; }

 private:
  // ---- Bounded reads in the data block: false past its end.
  bool __bLit(u64& nPosition, void* p, u64 n) const;
  bool __bLitU32(u64& nPosition, u32& n) const { return __bLit(nPosition, &n, 4); }
  bool __bLitU16(u64& nPosition, u16& n) const { return __bLit(nPosition, &n, 2); }
  // Whether n more bytes from a position lie inside a block that ends at
  // nFin: a position already past the block's end holds none.
  static bool s_bDansBloc(u64 nPosition, u64 nFin, u64 n) noexcept {
    return nPosition <= nFin && n <= nFin - nPosition;
  }
  bool __bVerifieMarque(u64& nPosition, u32 nMarque) const;
  // Skips one value of a type at a position.
  bool __bDecale(u64& nPosition, const CTypeCommun& clType) const;
  bool __bDecaleBloc(u64& nPosition, u32 nDebut, u32 nFin) const;
  // Skips one whole instance record at the position (through its class
  // description).
  bool __bDecaleInstance(u64& nPosition) const;
  bool __bDecaleNiveau(u64& nPosition, const CSerialiseClasse& clClasse) const;
  // Locates every instance record after the position (once).
  bool __bLocaliseInstances();
  // The header check without error: length of at least 24, signature,
  // version non-zero (kept), second version below 7; the pointer moves past
  // the header.
  bool __bLitEntete(const unsigned char*& pby, unsigned long nTaille);
  // The class block of the container (in memory / in a buffer: u32 N then N
  // sections / one description's section).
  bool __bDeserialiseDescriptionClasse(const unsigned char* pby, u32 nTaille);
  bool __bDeserialiseDescriptionClasse(CVJBufferMark& clBloc);
  bool __bDeserialiseDescriptionClasse(CSerialiseClasse* pclClasse, CVJBufferMark& clBloc);
  // One value of the type read from the position into the destination.
  EDeserialise __eDeserialiseUn(u64& nPosition, const CTypeCommun& clSource, unsigned char* pbyDestination,
                                const CTypeCommun& clDestination, ISourceAssociation* piSource);
  EDeserialise __eDeserialiseGenerique(u64& nPosition, const CTypeCommun& clSource, unsigned char* pbyDestination,
                                       const CTypeCommun& clDestination);
  // Whether a stream type decodes into a memory form (CMemoireSerialisation).
  static bool s_bFormeMemoire(u16 wType);
  // The request's values: of the destination's own plain type (copied; a
  // boolean byte into 4 bytes), wide dates and times (one byte per
  // character, widened), 8-bit dates and times (as held), or through the
  // generic conversion (decoded, then converted). False when damaged or
  // not convertible.
  bool __bDeserialiseTypeSimple(STDeserialise& st);
  bool __bDeserialiseDateTimeW(STDeserialise& st, int nCaracteres);
  bool __bDeserialiseDateTimeA(STDeserialise& st, int nOctets);
  bool __bDeserialiseGenerique(STDeserialise& st);
  bool __bDeserialiseTableauFixe(u64& nPosition, unsigned char* pbyDestination, const CTypeCommun& clDestination);
  // An image memo: a new memo holding the stored name or data.
  bool __bDeserialiseMemoImage(u64& nPosition, unsigned char* pbyDestination);
  // A class instance / structure reference read at a position into its
  // slot: 0xFFFFFFFF empties a class or dynamic structure slot (a static
  // structure cannot be null), else the instance of that number.
  bool __bDeserialiseInstanceClasse(unsigned char* pbySlot, u64 nPosition, CKLClass* pclClasse,
                                    ISourceAssociation* piSource);
  bool __bDeserialiseInstanceStructure(unsigned char* pbySlot, u64 nPosition, const CTypeCommun& clType,
                                       signed char bDynamique);
  // One element of a fixed array (stream element type to the array's).
  bool __bDeserialiseElementTableauFixe(u64& nPosition, const CTypeCommun& clSource, unsigned char* pbyDestination,
                                        const CTypeCommun& clDestination);
  // A u16 type word (in a description, 24 and 25 read as 128 and 129).
  bool __bDeserialiseType(u64& nPosition, CTypeCommun& clType, bool bDescription) const;
  // u32 byte count and UTF-8 bytes at most nReste bytes long into a wide
  // text; the bytes used in nLu.
  static bool __s_ReadStringUTF8(const unsigned char* pby, u64 nReste, std::wstring& s, u64& nLu);
  // A rectangle: copied when the stream holds one, else a failure.
  bool __bDeserialiseRectangle(u64& nPosition, u16 wSource, unsigned char* pbyDestination);
  // An enumeration or combination from its text (u32 L, u32 n, n wide
  // characters); a stream of another type sets the value from no text.
  bool __bDeserialiseEnumerationCombinaison(u64& nPosition, u16 wSource, unsigned char* pbyDestination,
                                            const CTypeCommun& clDestination);
  bool __bDeserialiseTableauObjet(u64& nPosition, CObjetTableau* pclTableau);
  bool __bDeserialiseVariant(u64& nPosition, unsigned char* pbyDestination);
  // A variant's object ("BAE1" block): a class instance by its number, or a
  // new dynamic array read from the block; other inner types skipped.
  bool __bDeserialiseObjetVariant(u64& nPosition, u64 nFin, CAny& clValeur);
  // A variant of a component object already built holds it at once.
  void __CompleteVariantDINO(u32 nNumero, CAny& clValeur);
  bool __bDeserialiseTypeComplet(u64& nPosition, CTypeCommun& clType);
  bool __bDeserialiseTableauAssociatif(u64& nPosition, CObjetAssociatif* pclTableau);
  bool __bDeserialiseConteneur(u64& nPosition, CObjetConteneur* pclConteneur);
  // One component object reference read at a position into a reference
  // slot (the object's own block read in place for 0xFFFFFFFE).
  bool __bDeserialiseInstanceDINO(unsigned char* pbySlot, u64 nPosition, CClasseDINOExec* pclClasse);
  bool __bDeserialiseCollection(CGeneriqueCollectionModifiable* pclCollection, u64 nPosition);
  // The record of a number read from the stream; null when none.
  CSerialiseInstance* __pclInstanceNumero(u32 nNumero);
  bool __bDeserialiseTableau(u64& nPosition, CObjetTableau* pclTableau) { return __bDeserialiseTableauObjet(nPosition, pclTableau); }
  friend class CSerialiseConteneurBIN;

  CVJBuffer m_clDonnees;  // writing: the data block
  bool m_bCompatible16 = false;
  // Reading.
  const unsigned char* m_pbyDonnees = nullptr;  // the data block (the source's bytes)
  u64 m_nTailleDonnees = 0;
  u64 m_nCurseur = 0;
  u32 m_nVersion = 0;
  bool m_bLocalise = false;
  int m_nProfondeur = 0;  // arrays held by dynamic values being read, one inside another
  std::vector<u64> m_tabPositionInstance;  // the position of each stream record, by number
};

}  // namespace vj
