// CItem: the description of one item (column) of a table: names, types,
// size and dimension, its place in the record, its key options and
// components, links, properties word, computed column and default values,
// collation and locale, thumbnails, and the language's properties of it. An
// empty one is object 75 of the engine's pQueryProxy.
//
// Fields keep the order of the item description; an enumeration or
// combination item holds the machine's type description (one reference). A table
// description (CTableDesc) holds its items by their internal count and binds
// the components of its composed keys to its items (ReComputeRecordSize); a
// copy of an item belongs to no description: its components are unbound,
// its counts start at 0, it holds the same links and linked composed key.
//
// Threads: the counts are atomic and collators are made once (a
// compare-and-swap keeps the first); everything else is changed only while
// the description is built or altered, and read by many accesses after.
//
// Types: the engine type (eQBTYPES, m_nTypeAnalyse) is what the analysis
// and the data file name; the storage type (eITEMTYPE, m_nType) the in-record
// representation; the machine value type (m_wTypeKL) what a value becomes
// in the language.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdarg>
#include <string>
#include <vector>

#include "db/items/CItemTypeExterne.h"
#include "db/items/CTexteGUID.h"
#include "include/CHash256.h"
#include "include/IItem.h"
#include "include/INAItemDescription.h"
#include "include/IQBItemDescription.h"
#include "util/any/CAny.h"
#include "util/containers/CVecteurCourt.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CNomCourt.h"

namespace vj {

class CKLBIN;
class CContext;
class CHashTableBounce;
class CLink;
class CRequeteManagerHolder;
class CVJBuffer;
class ICombinaisonVM;
class ICopyContextInfo;
class IEnumerationCombinaisonManager;
class IEnumerationVM;
class IFoncSupported;
class IInterfaceAddRefRelease;
class CTableDesc;
class CXError;
class IDataAccessSqlOp;
class INAConnectionDescription;
class IEnumerationCombinaisonManager;
class IExpEvaluable;
class CDataAccess;
class CRecord;
class CRecordQB;
class ILocale;
class IVM;
class CUpgrade;
class INAContext;
class INADataSourceDescription;
class IQBLinkDescription;

// The item gives three faces: the engine's and the language's
// (IQBItemDescription, the first: object 75 answers it), the native-access
// layer's (INAItemDescription) and the engine's small one (IItem); all
// forward to the same members.
class CItem : public IQBItemDescription, public INAItemDescription, public IItem {
 public:
  // A collator cached on an item or a component of a composed key: the first
  // one stored is kept (a later one is released), it is released with its
  // holder, and a copy starts without one: collators are never shared.
  class CCollateur {
   public:
    CCollateur() = default;
    CCollateur(const CCollateur&) {}
    CCollateur& operator=(const CCollateur&) {
      Libere();
      return *this;
    }
    // Most holders never made one: their end is a read, neither a call
    // nor the exchange (no other thread reaches a holder that ends).
    ~CCollateur() {
      if (m_pi.load(std::memory_order_acquire) != nullptr) Libere();
    }
    ILocale* pi() const { return m_pi.load(std::memory_order_acquire); }
    // Keeps pi unless one is there; the one kept.
    ILocale* piGarde(ILocale* pi);
    void Libere();

   private:
    std::atomic<ILocale*> m_pi{nullptr};
  };

  // A reference count that a copy starts at 0.
  class CCompteur {
   public:
    CCompteur() = default;
    CCompteur(const CCompteur&) {}
    CCompteur& operator=(const CCompteur&) { return *this; }
    std::atomic<u32> n{0};
  };

  // The linked composed key: a counted reference on a composed key and one
  // on each of its component items as they stood when it was set (those are
  // the ones given back, whatever the key became), taken again by a copy and
  // given back with the holder.
  class CCleLiee {
   public:
    CCleLiee() = default;
    // A new holder holds nothing: a copy of a holder of nothing (nearly
    // every item, copied several times a statement) is no call.
    CCleLiee(const CCleLiee& cl) {
      if (cl.m_pcl != nullptr) Set(cl.m_pcl);
    }
    CCleLiee& operator=(const CCleLiee& cl) {
      if (this != &cl) Set(cl.m_pcl);
      return *this;
    }
    // Nearly every item holds none: its end is no call either.
    ~CCleLiee() {
      if (m_pcl != nullptr || !m_tabTenues.empty()) Set(nullptr);
    }
    CItem* pcl() const { return m_pcl; }
    void Set(CItem* pcl);

   private:
    CItem* m_pcl = nullptr;
    std::vector<CItem*> m_tabTenues;  // the component items held
  };

  // The links an item takes part in: one counted reference on each; a copy
  // holds the same links with references of its own.
  class CLiens {
   public:
    CLiens() = default;
    // Most items take part in no link: their copy is no call.
    CLiens(const CLiens& cl) {
      if (cl.m_pclPrimaire != nullptr || !cl.m_tabEtrangers.empty()) __Copie(cl);
    }
    CLiens& operator=(const CLiens& cl) {
      if (this != &cl) {
        Vide();
        __Copie(cl);
      }
      return *this;
    }
    ~CLiens() { Vide(); }
    void Vide();
    CLink* m_pclPrimaire = nullptr;
    std::vector<CLink*> m_tabEtrangers;

   private:
    void __Copie(const CLiens& cl);
  };

  // Storage types.
  enum eTYPE : u16 {
    TYPE_TEXTE = 1,
    TYPE_BINAIRE = 17,
    TYPE_MEMO_TEXTE = 12,
    TYPE_MEMO_BINAIRE = 13,
    TYPE_UNICODE = 20,
    TYPE_MEMO_UNICODE = 21,
    TYPE_DECIMAL = 22,
    TYPE_ENUMERATION = 23,
    TYPE_COMBINAISON = 24,
  };
  // Engine types of the enumerations and combinations.
  static constexpr u16 QBTYPE_ENUMERATION = 42;
  static constexpr u16 QBTYPE_COMBINAISON = 43;
  // Engine types of the Unicode texts and memos.
  static constexpr u16 QBTYPE_UNICODE = 39;
  static constexpr u16 QBTYPE_MEMO_UNICODE = 40;
  // Analysis types of the automatic identifiers.
  static constexpr u16 kANALYSE_IDAUTO_8 = 24;
  static constexpr u16 kANALYSE_IDAUTO = 38;
  static constexpr u16 kANALYSE_DATEHEURE = 34;
  static constexpr u16 kANALYSE_DUREE = 35;
  static constexpr u16 kANALYSE_DECIMAL = 41;
  // Key flags word: the stored bits, and the two sort bits of a Unicode key.
  static constexpr u16 kCLE_PRIMAIRE = 0x8000;
  static constexpr u16 kCLE_UNIQUE = 0x4000;
  static constexpr u16 kCLE_DOUBLONS = 0x2000;
  static constexpr u16 kCLE_COMPOSEE = 0x1000;
  static constexpr u16 kCLE_ASCENDANT = 0x0800;
  static constexpr u16 kCLE_DESCENDANT = 0x0400;
  static constexpr u16 kCLE_IGNORE_CASSE = 0x0080;
  static constexpr u16 kCLE_IGNORE_PONCTUATION = 0x0040;
  static constexpr u16 kCLE_IGNORE_ACCENTS = 0x0020;
  static constexpr u16 kCLE_TRI_RAPIDE = 0x0001;
  static constexpr u16 kCLE_TRI_BINAIRE = 0x0002;
  // The locale texts that choose the two sorts of a Unicode key.
  static constexpr const wchar_t* kLOCALE_TRI_BINAIRE = L"##BINARY##\t\t";
  static constexpr const wchar_t* kLOCALE_TRI_RAPIDE = L"##FASTSORT##\t\t";
  // Item flags (m_wContenu): log, content type 2071, updatable; and bit 12,
  // which the data file keeps on an item that is not stored in the record.
  static constexpr u16 kITEM_LOG = 0x8000;
  static constexpr u16 kITEM_CONTENU_2071 = 0x4000;
  static constexpr u16 kITEM_MODIFIABLE = 0x2000;
  static constexpr u16 kCONTENU_NON_STOCKE = 0x1000;
  // Content types of the language.
  static constexpr int kCONTENU_2070 = 2070;
  static constexpr int kCONTENU_2071 = 2071;
  // Properties word: null refused (bit 28); the bits the data file keeps.
  static constexpr u32 kOPTION_VISIBLE = 0x80000000;
  static constexpr u32 kOPTION_THUMBNAILS = 0x40000000;
  static constexpr u32 kOPTION_LOG_CLE = 0x20000000;
  static constexpr u32 kOPTION_NULL_REFUSE = 0x10000000;
  static constexpr u32 kOPTION_TIMESTAMP_INSERTION = 0x08000000;
  static constexpr u32 kOPTION_TIMESTAMP_MODIFICATION = 0x04000000;  // on insert and update
  static constexpr u32 kOPTION_TIMESTAMP_UTC = 0x02000000;
  static constexpr u32 kOPTION_CACHE = 0x01000000;  // left out of the visible items
  static constexpr u32 kOPTIONS_GARDEES = 0x80000000 | 0x20000000 | 0x10000000 | 0x02000000;
  // State bits: a read-only description, the analysis's numeric option, a
  // null default value; of a computed column: its expression is Unicode, it
  // is persisted (stored in the record), a native source gives its value.
  static constexpr u8 kETAT_LECTURE_SEULE = 0x01;
  static constexpr u8 kETAT_NUMERIQUE_ANALYSE = 0x02;
  static constexpr u8 kETAT_DEFAUT_NULL = 0x04;
  static constexpr u8 kETAT_EXPRESSION_UNICODE = 0x08;
  static constexpr u8 kETAT_PERSISTE = 0x10;
  static constexpr u8 kETAT_NATIF_PRESENT = 0x20;

  // The default value of one array element: a value, or (computed flag)
  // the default expression as text in the value: a Unicode C string (110)
  // for a Unicode expression, a zero-terminated ANSI string (18) otherwise.
  class CDefaultValue {
   public:
    static constexpr u8 kCALCULE = 0x01;
    // An ANSI expression with characters outside Windows-1252, kept as a
    // Unicode C string so that nothing of it is lost.
    static constexpr u8 kANSI_LARGE = 0x02;
    CAny m_clValeur;
    u8 m_byFlags = 0;
    bool bComputed() const { return (m_byFlags & kCALCULE) != 0; }
    void SetExpression(const wchar_t* pszTexte, bool bUnicode);
    // Takes the value as the expression; a value that is no text is cast
    // to an ANSI string (left as given when the cast fails).
    void SetExpression(const CAny& cl);
    // The text of the value, and whether it is Unicode (16, 20, 81, 110).
    std::wstring sGetTexte(bool* pbUnicode) const;
  };
  using STThumbnail = std::array<u16, 6>;  // _stTHUMBNAILTYPE
  // One component of a composed key, in key order: its item (bound by the
  // table description; null while only its physical index is known), its
  // collator when its case rule differs from its item's, its key size (0:
  // the item's own), its key flags.
  struct STComposante {
    STComposante(u16 n = 0, u16 w = 0) : nIndicePhysique(n), wFlags(w) {}
    u16 nIndicePhysique = 0;
    u16 wFlags = 0;
    CItem* pclItem = nullptr;
    CCollateur clCollateur;
    u32 nTailleCle = 0;
  };

  CItem() = default;
  // An item of a storage type alone takes the machine type of the first
  // engine type stored so.
  CItem(const wchar_t* pszNom, u16 nType, u16 nTaille, u8 nDimension = 1)
      : m_sNom(pszNom != nullptr ? pszNom : L""), m_nType(nType), m_nDimension(nDimension), m_nTaille(nTaille),
        m_wTypeKL(s_wKLTypeOfStorage(nType)) {}
  // The full constructors: the three types given, or the storage and
  // machine types derived from the engine type (none: -1 and 0). Both set
  // the names, copy the GUID text, size the defaults to the dimension, take
  // the item as its own first component and give a decimal key size 32.
  // The item starts updatable, visible, integer and decimal parts not set.
  CItem(const wchar_t* pszNom, const wchar_t* pszSource, const wchar_t* pszNomDansSource, int nIndiceLogique,
        int nIndicePhysique, int nIndiceCle, int nDimension, u32 nTaille, u32 nOffset, u16 eQBType,
        const char* pszGUID, int nStockage, u16 wTypeKL);
  CItem(const wchar_t* pszNom, const wchar_t* pszSource, const wchar_t* pszNomDansSource, int nIndiceElement,
        int nIndiceLogique, int nIndicePhysique, int nIndiceCle, int nDimension, u32 nTaille, u32 nOffset,
        u16 eQBType, const char* pszGUID);
  // A copy belongs to no description: its components are unbound.
  CItem(const CItem& cl);
  // Whether the item is of the simple kind: it holds no link, linked key
  // or external type, and its default values are numbers or owned texts
  // (told equal by kind and bytes).
  bool bCopieSimple() const noexcept;
  // Whether a copy of this item and a copy of cl would be the same
  // description: every field the copy takes equal (the components by
  // physical index, flags and key size, being unbound in a copy); false
  // for an item that is not of the simple kind, whatever it holds.
  // REQUIRES: cl of the simple kind (a copy its keeper checked once).
  bool bMemeCopieSimple(const CItem& cl) const noexcept;
  CItem& operator=(const CItem&) = default;
  virtual ~CItem() = default;

  // A statement copies each item it reads several times and frees the
  // copies at its end, more of one size than the heap's per-thread cache
  // keeps: blocks of the class's own size come from a recycler (a derived
  // class of another size: the heap).
  static constexpr std::size_t kMAX_ITEMS_LIBRES = 64;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // ---- Fields, in the item description's order (a field added is copied
  // by the copy constructor's list too).
  CLiens m_clLiens;  // foreign links, and the primary link (field 20)
  // Both lists hold their first entry in place: an item of one element
  // and a simple key (nearly every one) is made and copied without them.
  CVecteurCourt<CDefaultValue, 1> m_tabDefauts;  // one per element
  std::vector<STThumbnail> m_tabThumbnails;
  CVecteurCourt<STComposante, 1> m_tabComposantes;
  std::vector<std::wstring> m_tabNomsComposantes;  // components whose item is not bound
  CTexteGUID m_sGUID;            // the item's identifier as text (32 characters)
  // Both held in place when short (a copy of the item copies no block).
  CNomCourt m_sNom;
  CNomCourt m_sNOM;              // upper case, no accents (mapping mode 3)
  std::wstring m_sLegende;       // caption
  std::wstring m_sInfoEtendue;   // extended information
  std::wstring m_sTypeBD;        // column type text of an external database
  CNomCourt m_sNomSource;        // the table the item comes from
  CNomCourt m_sNomDansSource;    // the item's name there
  std::wstring m_sXBaseChemin;   // XBase index path
  std::wstring m_sXBaseCle;      // XBase key expression
  std::wstring m_sExpression;    // computed column (value expression); empty: none
  std::wstring m_sLocaleDecrite; // the locale as the description gave it
  std::wstring m_sCollation;     // the Unicode locale the key collates by
  CCollateur m_clCollateur;
  CCleLiee m_clCleLiee;          // linked composed key
  CItemTypeExterne m_clTypeExterne;  // enumeration or combination description
  u32 m_nChiffresEntiers = 0;    // 0xFFFFFFFF: not set
  u32 m_nChiffresDecimaux = 0;
  CCompteur m_nRefInterne;
  CCompteur m_nRefExterne;
  u16 m_nTypeAnalyse = 0;        // engine type
  u16 m_nType = 0;               // storage type
  u8 m_nDimension = 1;
  u16 m_nTaille = 0;             // one element; a composed key: the sum of its components
  u32 m_nTailleCle = 0;          // 0: computed on demand
  u32 m_nOffset = 0;             // in the record's data, when stored
  u16 m_nIndiceLogique = 0;
  u16 m_nIndicePhysique = 0;     // position in the description
  int m_nIndiceElement = -1;     // a column that designates one element of an array item
  u16 m_wCle = 0;                // key flags word
  u16 m_wContenu = 0;            // content flags
  u32 m_nOptions = 0;            // properties word
  int m_nIndiceCle = -1;
  u16 m_wTypeKL = 0;             // machine value type
  u8 m_byCalcule = 0;            // state bits
  // ---- What the engine derives or keeps beside them.
  bool m_bCle = false;
  int m_nIndiceNull = -1;        // index among the stored items; -1 when not stored
  bool m_bVolatileNatif = false; // a computed column of the volatile native kind

  // ---- Reference counts: the internal one of the engine's holders, the
  // external one of interface pointers handed to other libraries. The item
  // ends when a release leaves both at 0; a release answers the count left
  // (0 when destroyed, and 0 with nothing done when there was none).
  unsigned int AddRef() { return m_nRefInterne.n.fetch_add(1, std::memory_order_relaxed) + 1; }
  u32 dwRelease();
  u32 ExternalAddRef() { return m_nRefExterne.n.fetch_add(1, std::memory_order_relaxed) + 1; }
  u32 nExternalRelease();

  // ---- Faces and their version blocks: the description family's
  // (27.1, compatible since 17.1, made by component 7) and the
  // native-access layer's.
  static constexpr int kVERSION = 27 * 65536 + 1;
  static constexpr int kCOMPAT = 17 * 65536 + 1;
  static constexpr int kNA_VERSION = 12;
  static constexpr int kNA_COMPAT = 1;
  int nGetVersion() const { return kVERSION; }
  int nGetCompatSince() const { return kCOMPAT; }
  int nGetDllNum() const { return 7; }
  int nGetNAVersion() const { return kNA_VERSION; }
  int nGetNACompatSince() const { return kNA_COMPAT; }
  // This item with one external reference.
  INAItemDescription* piGetNAItemDescription() {
    ExternalAddRef();
    return this;
  }
  // Component i (from 1) with one external reference; null out of range
  // or while it is known by name only.
  INAItemDescription* piGetItemComponent(int i);
  // The item holds the type (one reference; null: none).
  void SetEnumerationVM(IEnumerationVM* pi) { m_clTypeExterne.SetEnumeration(pi); }
  void SetCombinaisonVM(ICombinaisonVM* pi) { m_clTypeExterne.SetCombinaison(pi); }
  // The type at an index of the machine's list (of the item's kind); false
  // when the list holds none there.
  bool bSetTypeExterne(IEnumerationCombinaisonManager* pi, int nIndice);
  // The type description of an enumeration (a combination) item; null
  // for any other item and until one is attached.
  IEnumerationVM* vpiGetEnumerationVM() const {
    return m_nType == TYPE_ENUMERATION ? m_clTypeExterne.piEnumeration() : nullptr;
  }
  ICombinaisonVM* vpiGetCombinaisonVM() const {
    return m_nType == TYPE_COMBINAISON ? m_clTypeExterne.piCombinaison() : nullptr;
  }
  // The GUID (the null GUID when the item has none).
  _GUID vstGetGUID() const;
  int nGetPhysicalIndice() const final { return m_nIndicePhysique; }
  int nGetLogicalIndice() const final { return m_nIndiceLogique; }
  // The faces' element (from 0); -1, the language's "no index", is
  // element 0 of an item that is not an array.
  const CAny* pclGetDefaultValue(int i) const {
    if (i == -1) return m_nDimension < 2 ? pclDefaultValue(0) : nullptr;
    return pclDefaultValue(i);
  }
  bool vbIsComputedColumnAll() const final { return bIsComputed(); }
  // The key flags of the item (-1) or of a component (entry 0 out of range).
  bool bGetAscendant(int nComposante) const final { return (__wCleDe(nComposante) & kCLE_ASCENDANT) != 0; }
  bool bGetDescendant(int nComposante) const final { return (__wCleDe(nComposante) & kCLE_DESCENDANT) != 0; }
  bool bGetIgnoreCase(int nComposante) const final { return (__wCleDe(nComposante) & kCLE_IGNORE_CASSE) != 0; }
  bool bGetIgnorePunctuation(int nComposante) const {
    return (__wCleDe(nComposante) & kCLE_IGNORE_PONCTUATION) != 0;
  }
  bool bGetIgnoreAccent(int nComposante) const final { return (__wCleDe(nComposante) & kCLE_IGNORE_ACCENTS) != 0; }

  // ---- Types.
  // Sets the engine, storage and machine types from the language item type;
  // entering the enumeration or combination type from another clears the
  // integer and decimal parts (the word an attached description takes).
  // Throws 72302 (reference 4.10) outside 0 to 33, nothing changed.
  void xSetType(int eLangage);
  // The language item type of the engine type (0 when it has none).
  int eGetItemType() const final { return s_eItemTypeOfQBType(m_nTypeAnalyse); }
  int eNAGetItemType() const final { return eGetItemType(); }
  static int s_eItemTypeOfQBType(u16 eQBType);
  unsigned int eGetAnalysisType() const final { return m_nTypeAnalyse; }
  unsigned int veGetAnalysisType() const final { return m_nTypeAnalyse; }
  // The storage and machine value types of an engine type; false (-1 and 0)
  // for an engine type without them.
  static bool s_bTypesOfQBType(u16 eQBType, int* pnStockage, u16* pwTypeKL);
  // The machine type of the first engine type of that storage (0: none).
  static u16 s_wKLTypeOfStorage(u16 nStockage);
  // The language type a value of an analysis type takes (a search value,
  // a united column's kind for the machine's addition; 0: none).
  static u16 s_wKLTypeOfAnalysisType(unsigned int eAnalyse);
  // Sets the engine type and the storage and machine value types it gives
  // (an engine type without them leaves the storage type as it is).
  void SetAnalysisType(u16 eQBType);
  u16 wGetKLType() const final { return m_wTypeKL; }
  bool bIsUnicode() const { return m_nType == TYPE_UNICODE || m_nType == TYPE_MEMO_UNICODE; }
  bool bEnumerationOrCombination() const { return m_nType == TYPE_ENUMERATION || m_nType == TYPE_COMBINAISON; }
  bool bIsIdAuto() const { return m_nTypeAnalyse == kANALYSE_IDAUTO_8 || m_nTypeAnalyse == kANALYSE_IDAUTO; }
  bool bMemo() const final { return m_nType == TYPE_MEMO_TEXTE || m_nType == TYPE_MEMO_BINAIRE || m_nType == TYPE_MEMO_UNICODE; }
  bool bMemoText() const final { return m_nType == TYPE_MEMO_TEXTE || m_nType == TYPE_MEMO_UNICODE; }
  bool bMemoBinary() const final { return m_nType == TYPE_MEMO_BINAIRE; }
  bool bLiteral() const final { return m_nType == TYPE_TEXTE; }
  bool bNumerical() const final { return s_bNumerical(m_nType); }
  static bool s_bNumerical(int nStockage);
  // Bytes the item takes in the record.
  u32 nGetTailleDisque() const { return static_cast<u32>(m_nDimension) * m_nTaille; }

  // ---- Sizes (S the item size, D the dimension).
  u32 nGetDimension() const final { return m_nDimension; }
  u32 nGetItemSize() const final { return m_nTaille; }
  u32 nGetTotalSize() const final { return nGetTailleDisque(); }
  // Characters or bytes of a value: Unicode (S - 2) / 2, binary S - 2 (S in
  // a composed key), ANSI S - 1, others S; element -1: D times that.
  u32 nGetLogicalSize(int nElement) const;
  // Useful bytes: ANSI S - 1, binary as above, Unicode S - 2 (twice that in
  // 4-byte characters with flag 0x10), others S.
  static constexpr unsigned kUTILE_CARACTERES_4 = 0x10;
  u32 nGetUsefulSize(unsigned nFlags) const;
  u32 nGetOffset(int nElement) const final { return m_nOffset + static_cast<u32>(nElement) * m_nTaille; }
  // Resizes the default values and sets the dimension (1 to 255).
  void xSetDimension(int n);
  // -1 until set, and always for enumeration and combination items.
  int nGetIntegerPart() const final { return bEnumerationOrCombination() ? -1 : static_cast<int>(m_nChiffresEntiers); }
  int nGetDecimalPart() const final { return bEnumerationOrCombination() ? -1 : static_cast<int>(m_nChiffresDecimaux); }
  void SetIntegerPart(int n) { m_nChiffresEntiers = static_cast<u32>(n); }
  void SetDecimalPart(int n) { m_nChiffresDecimaux = static_cast<u32>(n); }
  static int nCalculateIntegerPart(u16 eQBType);
  static int nCalculateDecimalPart(u16 eQBType);
  // The key length of a value of the type and size.
  static u32 nCalculateKeySize(u16 eQBType, u32 nTaille);

  // ---- Names and texts.
  const wchar_t* pszGetName() const final { return m_sNom.c_str(); }
  const wchar_t* pszGetNAME() const final { return m_sNOM.c_str(); }
  const wchar_t* pszGetCaption() const { return m_sLegende.c_str(); }
  const wchar_t* pszGetExtendedInfo() const { return m_sInfoEtendue.c_str(); }
  const wchar_t* pszGetDBType() const { return m_sTypeBD.c_str(); }
  const wchar_t* pszGetSourceName() const { return m_sNomSource.c_str(); }
  const wchar_t* pszGetNameInSource() const { return m_sNomDansSource.c_str(); }
  const wchar_t* pszGetXBaseIndexPath() const { return m_sXBaseChemin.c_str(); }
  const wchar_t* pszGetXBaseKeyExpression() const { return m_sXBaseCle.c_str(); }
  const wchar_t* pszGetUnicodeLocale() const final { return m_sCollation.c_str(); }
  const wchar_t* pszGetDescribedUnicodeLocale() const { return m_sLocaleDecrite.c_str(); }
  // Sets the name and its upper-case form.
  void xSetName(const wchar_t* psz);
  // The name from position length(prefix) + 1 (past the prefix and "_");
  // the empty text when the name is not longer.
  const wchar_t* pszGetUnPrefixedName(const wchar_t* pszPrefixe) const;
  // False for an empty name and one that begins or ends with a blank or tab.
  static bool bValidItemNameSyntax(const wchar_t* psz);
  // REQUIRES: a text (null raises the engine's internal error).
  void xSetDBType(const wchar_t* psz);
  void xSetExtendedInfo(const wchar_t* psz);
  void xSetXBaseKeyExpression(const wchar_t* psz) { m_sXBaseCle = psz != nullptr ? psz : L""; }
  void xSetXBaseIndexPath(const wchar_t* psz) { m_sXBaseChemin = psz != nullptr ? psz : L""; }
  // The source name (null clears it) and, when given, the name in source.
  void xSetSource(const wchar_t* pszSource, const wchar_t* pszNomDansSource);
  void xResetSource() {
    m_sNomSource.clear();
    m_sNomDansSource.clear();
  }
  void xSetValueExpression(const wchar_t* pszExpression, bool bUnicode, bool bPersiste);
  // ---- Computed columns, compiled by the SQL library's query manager.
  const wchar_t* vpszGetComputedColumnExpression() const {
    return bIsComputed() ? m_sExpression.c_str() : nullptr;
  }
  bool vbIsComputedColumnExpressionUnicode() const { return (m_byCalcule & kETAT_EXPRESSION_UNICODE) != 0; }
  // False without an expression, whatever the option bit.
  bool vbComputedColumnPersist() const { return bIsComputed() && (m_byCalcule & kETAT_PERSISTE) != 0; }
  // A computed column whose value its native data source computes and gives
  // in the record.
  bool vbComputedColumnBySource() const { return bIsComputed() && (m_byCalcule & kETAT_NATIF_PRESENT) != 0; }
  void SetComputedColumnBySource(bool b) {
    m_byCalcule = static_cast<u8>(b ? (m_byCalcule | kETAT_NATIF_PRESENT) : (m_byCalcule & ~kETAT_NATIF_PRESENT));
  }
  // A numeric column of an xBase table, as the analysis marks it.
  bool bGetNumericXBase() const { return (m_byCalcule & kETAT_NUMERIQUE_ANALYSE) != 0; }
  void SetNumericXBase(bool b) {
    m_byCalcule =
        static_cast<u8>(b ? (m_byCalcule | kETAT_NUMERIQUE_ANALYSE) : (m_byCalcule & ~kETAT_NUMERIQUE_ANALYSE));
  }
  // Compiles the expression once (nothing without one) and takes from it
  // the engine type (with the storage and value types it gives; none: -1
  // and 0), the digits and the size; the first default value becomes the
  // empty value of the type. A key not persisted needs a deterministic
  // (71055, reference 13.68) and precise (71057, 13.70) expression. Not
  // compiled: the SQL library's error with message 8353 and the item's
  // name first. Its columns are the items of the table.
  void xCompleteComputedColumnDescription(CTableDesc* pclTable);
  // The expression compiled over the table for one data access, whose
  // items its columns read (the caller's; never null).
  IExpEvaluable* xpiCreateValueExpression(CTableDesc* pclTable, IDataAccessSqlOp* piAcces) const;
  // An element's default expression compiled with the connection (null
  // when its default is a constant or it is out of range); the holder keeps
  // the query manager between calls.
  IExpEvaluable* xpiCreateDefaultExpression(unsigned nElement, CTableDesc* pclTable,
                                            INAConnectionDescription* piConnexion,
                                            CRequeteManagerHolder* pclHolder) const;
  // Every default expression must compile without table, evaluate and
  // convert to the item's value type, else 71053 with the item's name and
  // its type's name (evaluation: reference 13.67 and the expression's
  // error as sub-error; conversion: 13.68).
  void __xCheckComputedDefaultValue() const;
  // ---- The language's setters of computed columns and default values:
  // false with the error filled (the error object may be null); a read-only
  // description refuses with 71005 (reference 13.15). Element indexes of
  // the language: -1 is element 0 below dimension 2 (else 71009, 13.18);
  // 1 to the dimension select index - 1 (else 71012, 13.19, the index and
  // the name).
  int __xnElementDeIndice(int nIndice) const;
  // A constant default, converted to the item's value type (an enumeration
  // or combination keeps it as given once its type object accepts it:
  // 71050, 13.61 / 13.62, without one). A null value sets the null-default
  // option.
  bool bSetDefaultValue(const CAny* pclValeur, int nIndice, CXError* pclErreur);
  // A default expression; clears the null-default option.
  bool bSetDefaultExpression(const CAny* pclTexte, int nIndice, CXError* pclErreur);
  bool vbSetDefaultExpression(const wchar_t* pszTexte, bool bUnicode, int nIndice, CXError* pclErreur);
  // The value expression and its two options (a null text is empty).
  bool vbSetValueExpression(const wchar_t* pszTexte, bool bUnicode, bool bPersiste, CXError* pclErreur);
  // From a value: a text of one character or more (Unicode for kinds 16,
  // 20, 81 and 110); an empty text makes the item an ordinary one again,
  // its persisted option kept.
  bool bSetValueExpression(const CAny* pclValeur, CXError* pclErreur);
  // Persisted for a non-zero integer of kind 1, 4 or 8, else not.
  bool bSetValueExpressionPersist(const CAny* pclValeur, CXError* pclErreur);
  // The constant defaults of every element taken from a record (the
  // table's default record): a memo item's the empty text, another's its
  // value there, null where the record leaves it undefined. Expression
  // entries stay; decimals, enumerations and combinations keep theirs
  // until their value forms join.
  void xSetDefaultValue(const CRecord* pclRecord, CTableDesc* pclTable);
  // The item's values read and written in dynamic form (not decimals,
  // enumerations or combinations yet).
  bool __bValeurEnForme() const;
  // ---- The language's properties of computed columns, defaults and
  // timestamps (nIndice 0-based or -1; false with the error filled).
  // 138 timestamp type and 139 UTC: no index (71058); a type other than 0,
  // 1 or 2 is 72302 (reference 4.102). 92 null default: index -1 or 0
  // (71040). 135 value expression and 137 persisted: no index (71052). 136
  // default expression and 24 default value by element.
  bool bGetPropTimestampType(CAny* pcl, int nIndice, CXError* pclErreur) const;
  bool bSetPropTimestampType(const CAny& cl, int nIndice, CXError* pclErreur);
  bool bGetPropTimestampUTC(CAny* pcl, int nIndice, CXError* pclErreur) const;
  bool bSetPropTimestampUTC(const CAny& cl, int nIndice, CXError* pclErreur);
  bool bGetPropNullDefaultValue(CAny* pcl, int nIndice, CXError* pclErreur) const;
  bool bSetPropNullDefaultValue(const CAny& cl, int nIndice, CXError* pclErreur);
  bool bGetPropValueExpression(CAny* pcl, int nIndice, CXError* pclErreur) const;
  bool bSetPropValueExpression(const CAny& cl, int nIndice, CXError* pclErreur);
  bool bGetPropValueExpressionPersist(CAny* pcl, int nIndice, CXError* pclErreur) const;
  bool bSetPropValueExpressionPersist(const CAny& cl, int nIndice, CXError* pclErreur);
  bool bGetPropDefaultExpression(CAny* pcl, int nIndice, CXError* pclErreur) const;
  bool bSetPropDefaultExpression(const CAny& cl, int nIndice, CXError* pclErreur);
  bool bGetPropDefaultValue(CAny* pcl, int nIndice, CXError* pclErreur) const;
  bool bSetPropDefaultValue(const CAny& cl, int nIndice, CXError* pclErreur);
  void SetUnicodeLocale(const wchar_t* psz) { m_sCollation = psz != nullptr ? psz : L""; }
  void SetDescribedUnicodeLocale(const wchar_t* psz) { m_sLocaleDecrite = psz != nullptr ? psz : L""; }
  // The GUID from its 32-digit text (empty: the null GUID).
  void xSetGUID(const wchar_t* psz);
  // Gives a null GUID a new one.
  void EnsureItemHaveGUID();
  // The GUID's text in the serialised forms: empty for the null GUID, else
  // 32 upper-case hexadecimal digits.
  std::string sGetGUIDText() const { return m_sGUID; }

  // ---- Flags.
  // Sets the read-only state and answers the former one.
  bool bSetReadOnly(bool b);
  bool bReadOnly() const { return (m_byCalcule & kETAT_LECTURE_SEULE) != 0; }
  int eGetContentType() const { return (m_wContenu & kITEM_CONTENU_2071) != 0 ? kCONTENU_2071 : kCONTENU_2070; }
  // Type 2071 holds only on ANSI strings and text memos.
  void SetContentType(int e);
  void __UnsetAllContentType() { m_wContenu = static_cast<u16>(m_wContenu & ~kITEM_CONTENU_2071); }
  bool bGetLog() const { return (m_wContenu & kITEM_LOG) != 0; }
  bool bUpdatable() const final { return (m_wContenu & kITEM_MODIFIABLE) != 0; }
  void SetUpdatable(bool b) {
    m_wContenu = static_cast<u16>(b ? (m_wContenu | kITEM_MODIFIABLE) : (m_wContenu & ~kITEM_MODIFIABLE));
  }
  bool bGetVisibleEndUser() const { return (m_nOptions & kOPTION_VISIBLE) != 0; }
  bool bGetLogKey() const { return (m_nOptions & kOPTION_LOG_CLE) != 0; }
  // Hidden: left out of what an access shows the language.
  bool bHidden() const { return (m_nOptions & kOPTION_CACHE) != 0; }
  bool vbConstraintNullAllowed() const { return !bNullRefuse(); }
  // Final (no class derives from an item): a description's walks of its
  // items' defaults ask them without the dispatch.
  bool vbNullDefaultValue() const final { return (m_byCalcule & kETAT_DEFAUT_NULL) != 0; }

  // ---- Storage in the record: stored unless the content flags say not, the
  // item is a composed key (its value is built from its components), or it
  // is a computed column that is neither persisted nor given by a native
  // source.
  bool bIsComputed() const { return !m_sExpression.empty(); }
  bool bStocke() const {
    return (m_wContenu & kCONTENU_NON_STOCKE) == 0 && !bComposedKey() &&
           (!bIsComputed() || (m_byCalcule & (kETAT_PERSISTE | kETAT_NATIF_PRESENT)) != 0);
  }
  bool bNullRefuse() const { return (m_nOptions & kOPTION_NULL_REFUSE) != 0; }
  // False for an array, an automatic identifier and a composed key; else
  // whether null is not refused.
  bool bComputedNullAllowed() const { return m_nDimension < 2 && !bIsIdAuto() && !bComposedKey() && !bNullRefuse(); }

  // ---- Key.
  // Language constants of key types and orders.
  static constexpr int kCLE_TYPE_AUCUNE = 2060;
  static constexpr int kCLE_TYPE_UNIQUE = 2061;
  static constexpr int kCLE_TYPE_DOUBLONS = 2062;
  static constexpr int kORDRE_ASCENDANT = 1010;
  static constexpr int kORDRE_DESCENDANT = 1011;
  static constexpr int kORDRE_AUCUN = 1012;
  // A key has one of the bits 0x1000 to 0x8000 (or was read as a key).
  bool bIsKey() const final { return m_bCle || m_wCle >= kCLE_COMPOSEE; }
  bool bPrimary() const final { return (m_wCle & kCLE_PRIMAIRE) != 0; }
  bool bUnique() const final { return (m_wCle & (kCLE_PRIMAIRE | kCLE_UNIQUE)) != 0; }
  bool bDuplicates() const final { return (m_wCle & kCLE_DOUBLONS) != 0; }
  bool bIsComposedKey() const final { return bComposedKey(); }
  bool bComposed() const final { return bComposedKey(); }
  int nGetKeyIndice() const final { return m_nIndiceCle; }
  u16 wGetKeyType() const final { return m_wCle; }
  // The flags of component i (entry 0 when out of range; 0 with none).
  u16 wGetKeyType(int i) const;
  int eGetKeyType() const {
    return bUnique() ? kCLE_TYPE_UNIQUE : bDuplicates() ? kCLE_TYPE_DOUBLONS : kCLE_TYPE_AUCUNE;
  }
  // 1012 for a non-key; else by the item's (-1) or the component's flags.
  int eGetOrderType(int nComposante) const;
  // 1010 ascending, 1011 descending, another order neither.
  void SetOrderType(int eOrdre, int nComposante);
  bool bComposedKey() const { return (m_wCle & kCLE_COMPOSEE) != 0; }
  bool bAscendant() const { return (m_wCle & kCLE_ASCENDANT) != 0; }
  // The four setters change the item's flags (component -1) or those of a
  // component (the list grows to hold it); on an item that is not a composed
  // key and has at most one component, entry 0 then mirrors the item's flags.
  // Ascending sets 0x0800 and clears 0x0400; descending the reverse.
  void SetAscendant(bool bAscendant, int nComposante = -1);
  void SetIgnoreCase(bool b, int nComposante = -1);
  void SetIgnorePunctuation(bool b, int nComposante = -1);
  void SetIgnoreAccent(bool b, int nComposante = -1);
  // Entry nIndice (grown as needed) takes the item, drops its collator, key
  // size 0 and the flags:
  // those given when not 0, else the item's own key flags when it is a key
  // (0x0800 when they are 0), else 0x0800.
  void SetComponent(int nIndice, CItem* pclItem, u16 wFlags);
  int nGetNumComponents() const final { return static_cast<int>(m_tabComposantes.size()); }
  // 1-based: the component item, null out of range.
  CItem* piComponent(int i) const;
  // 0-based: the component item (the first entry's out of range), null
  // when the entry has no item.
  CItem* piGetComponent(int i) const;
  // 0-based: the component item's name, else the stored name.
  const wchar_t* pszGetComponent(int i) const;
  // 1-based; the list grows to hold it.
  void SetComponentKeySize(u32 nTaille, int i);
  // 1-based: the stored size when not 0, else the component item's own.
  u32 nGetComponentKeySize(int i) const;
  // Composed key only: takes the component away with the bytes of its
  // value (Unicode S - 2, ANSI S - 1, others S), the key size to compute
  // again. False (nothing changed) when it is not a component.
  bool bRemoveComponent(const CItem* pclItem);
  // Composed key only: the size and key size summed again from the
  // components.
  bool bCorrectSize();
  // The bytes a composed key's components' values take end to end (the
  // size bCorrectSize gives before it is cut to 16 bits), the component
  // pclAncien counted as pclNouveau would be (both null: as they are).
  u32 nTailleComposantes(const CItem* pclAncien, const CItem* pclNouveau) const;
  // Cuts a composed key value into one value per component, typed by the
  // component's machine type; cut short when the bytes run out.
  void SplitComposedKey(const u8* pby, u32 nLongueur, std::vector<CAny>* pTab) const;
  bool bHasComponentWithNullAllowed() const;
  // A primary key, an automatic identifier, or a unique key on which (on
  // every component of which) null is refused.
  bool bHasPrimarySemantic() const;
  // A composed key with a memo component that is no key or of key size 0.
  bool bComposedWithNotIndexedMemo() const;
  // Holds the composed key and its component items; gives back the former.
  void SetLinkedComposedKey(CItem* pcl) { m_clCleLiee.Set(pcl); }
  CItem* pclGetLinkedComposedKey() const { return m_clCleLiee.pcl(); }
  // Frees the stored component names.
  void __DeleteTabDescComponents();
  // prefix, "_", name.
  static std::wstring xPrefixName(const wchar_t* pszNom, const wchar_t* pszPrefixe);
  // The cached key size when not 0; else a binary item's 2 x size - 4 (not
  // cached), another simple item's size, a composed key's sum of its
  // components' key sizes (cached).
  u32 nGetKeySize();
  void SetKeySize(u32 n) { m_nTailleCle = n; }
  // A composed key with a Unicode component (storage 20 or 21); with the fast
  // or binary sort; with neither (sorted by its locale).
  bool bComposedWithUnicode_() const;
  bool bComposedWithUnicodeFastBinary_() const;
  bool bComposedWithUnicodeLinguistic_() const;
  // The sort bits from a locale text: "##BINARY##" and two tabs the binary
  // sort, "##FASTSORT##" and two tabs the fast sort, any other text neither.
  void SetUnicodeSortFromLocal(const wchar_t* pszLocale);
  // The same from the items' own locale texts: a component's sort bits
  // from its item's; a composed key for each Unicode component (string or
  // memo); a simple Unicode item its own key flags, copied to component 0.
  void SetUnicodeSortFromLocal();
  void SetUnicodeSortFromLocal(long nComposante);

  // ---- Links: each held with one reference.
  // A foreign link is appended; else the link becomes the primary link (a
  // different former one is given back).
  void xAddLink(bool bEtranger, CLink* pcl);
  // The primary link is cleared, or the foreign link taken out of the list.
  void DeleteLink(CLink* pcl);
  // REQUIRES: i below the count.
  CLink* pclGetForeignLink(int i) const { return m_clLiens.m_tabEtrangers[static_cast<std::size_t>(i)]; }
  int nGetNumReferentialConstraint() const { return static_cast<int>(m_clLiens.m_tabEtrangers.size()); }
  CLink* pclGetPrimaryLink() const { return m_clLiens.m_pclPrimaire; }
  // The link in which the table and item take part: the primary link when
  // they are its primary side (0), else the first foreign link of which
  // they are the foreign side (1). *peSide takes the last answer: 2 and
  // null when no link is found.
  CLink* pclGetLink(int* peSide, const wchar_t* pszTable, const wchar_t* pszItem) const;
  // Gives the other item the same links, one reference each.
  void __xCopyLinks(CItem* pcl) const { pcl->m_clLiens = m_clLiens; }

  // Normalises a locale text into the Unicode locale: blanks, "," and "_"
  // become tabs, each run of tabs one tab.
  void SetUnicodeLocaleTransforme(const wchar_t* psz);
  // A Unicode item sorted by its locale (neither fast nor binary sort).
  bool vbUnicodeLinguistic() const final { return bIsUnicode() && (m_wCle & (kCLE_TRI_RAPIDE | kCLE_TRI_BINAIRE)) == 0; }

  // ---- Collation, through the engine's Unicode manager.
  // The item's collator: null unless the item is Unicode (storage 20 or 21),
  // and null in the fast or binary sort unless case, punctuation or accents
  // are ignored; else made once from the Unicode locale (ignoring case with
  // key flag 0x0080) and kept by the item (the caller does not release it).
  // Throws 72326 (reference 13.55) with the manager's error when the
  // manager gives no locale.
  ILocale* xpiGetCollator();
  // The collator of component i of a composed key (entry 0 when i is out of
  // range); null for an item that is no composed key. The component item's
  // own when the entry ignores case as that item does, else one made with
  // the entry's rule and kept by the entry.
  ILocale* xpiGetCollator(int i);
  // Makes ahead of use the collator of a simple item, or of every component.
  void xLoadCollator();
  // Releases the item's and the components' collators.
  // REQUIRES: no comparison uses them meanwhile (the description changes its
  // Unicode language or prepares an upgrade).
  void FreeCollator();

  // ---- Texts, timestamps, defaults, thumbnails.
  // Copies the caption; null clears it.
  void xSetCaption(const wchar_t* psz) { m_sLegende = psz != nullptr ? psz : L""; }
  // Element i (grown as needed) takes the expression as its default.
  void xSetDefaultExpression(int i, const wchar_t* pszExpression, bool bUnicode);
  // The default value of element i; null for an item with a value
  // expression, out of range, and for a computed default.
  const CAny* pclDefaultValue(int i) const final;
  int nNbComputedDefaultValue() const;
  // nNbComputedDefaultValue() != 0, told in line (every item value made
  // asks it of its item).
  bool bHasComputedDefaultValue() const {
    for (const CDefaultValue& cl : m_tabDefauts)
      if (cl.bComputed()) return true;
    return false;
  }
  // The item's value in a record (element index, -1 the whole array). A
  // composed key is built from its components in order, zero-filled up to
  // dimension x item size: each component but the last gives its stored
  // part (ANSI size - 1, Unicode size - 2, others size), the last its used
  // part (ANSI its length, binary its count + 2, Unicode its units x 2,
  // others size; in the buffer form a last Unicode component gives size -
  // 2). The dynamic form of a composed key is binary (28) of that length;
  // the buffer form answers whether the record defines the value (true for
  // a composed key) and its size.
  void CopyValueTo(CAny* pclValeur, const CRecord* pclRecord, int nIndice, int nOptions) const;
  // ---- Used sizes and composed keys from raw data (CItemCle.cpp).
  // Flags of nGetDataSize: the value and the limit in 4-byte characters,
  // the value in UTF-16.
  static constexpr int kTAILLE_CARACTERES_4 = 0x10;
  static constexpr int kTAILLE_UTF16 = 0x20;
  // The used bytes of a value (null data: 0). A length given (0 or more):
  // a memo takes it, any other item the smaller of it and its useful size.
  // No length (negative): ANSI its C-string length, Unicode its UTF-16
  // (0x20) or wide C-string length times 2, both at most their useful
  // size; binary its u16 count, at most S - 2 (S for a composed key);
  // others S.
  u32 nGetDataSize(const void* pData, int nLongueur, int nFlags) const;
  // A composed key from pairs (const void* data, int length) in component
  // order, a null data pointer ending them: a new zeroed buffer of D x S
  // bytes (the caller frees it with delete[]). A binary component is its
  // u16 length then its bytes; any other component its bytes, an ANSI one
  // padded with blanks to S - 1 when the access is space-compatible. Each
  // component moves the position on by its size (less 1 for ANSI). Nothing
  // is written past the buffer.
  void xBuildKey(CDataAccess* pclAccess, void** ppOut, va_list args) const;
  void xBuildKeyV(CDataAccess* pclAccess, void** ppOut, ...) const;
  // The used bytes of the item's value in a record (element -1: 0): a
  // composed key sums its components' stored parts, the last counting its
  // used part; any other item nGetDataSize of its element with no length
  // (Unicode in UTF-16). 0 for an element outside the record.
  u32 nGetValueSize(const CRecord* pclRecord, int nElement) const;
  // Writes a value given as text into an element of a record, read by the
  // storage type: ANSI texts converted to the code page, integers base 10
  // cut to their width, reals (the text's first "," made a "." in place),
  // binary from pairs of hexadecimal digits (half the text's length), a
  // character from the first one, a boolean true when not 0, Unicode as it
  // stands. Memos and unknown types write nothing. Currency (its "," made
  // a "." in place) and duration texts are converted as Unicode strings
  // (71051 when they cannot be), a date-time read by the date-time's text
  // reader, a decimal made by the machine's value factory and cast to the
  // item's digits; enumeration and combination items take the stored value
  // their description gives for the text (its error thrown on a refusal).
  void xSetValueFromString(unsigned nCodePage, CRecord* pclRecord, wchar_t* pszTexte, int nElement) const;
  // Pairs of hexadecimal digits into bytes, until count bytes are written
  // or the text ends (a pair that begins with the terminator); the last
  // character read, 0 when the text ended. A digit that is not one counts
  // as 0.
  wchar_t __AsciiToBinary(u8* pbyOut, const wchar_t* pszHexa, u32 nNombre) const;
  // The value cast to the item's value type, and the address and used size
  // of its data. A binary-typed item (composed keys included) takes only
  // texts and binary values (18, 19, 28): else 71049 for a composed key,
  // 71001 otherwise, with the messages access's name and the item's (also
  // as information 6 and 7). An ANSI value for an ANSI item, a Unicode one
  // (16) for a Unicode item go as they stand. Unless the value is already in
  // the stored form: an enumeration item's description makes it the u32
  // stored value, a combination item's the u64 (or, above 8 bytes, a binary
  // buffer of the item size) handed out at the item size; a refusal is
  // 71002 over the description's error. A date-time or duration item takes
  // an 8-byte binary value as its bytes; the rest is converted (a failure:
  // 71002), a decimal item's decimal then cast to its digits and handed out
  // as its memory form. Empty texts: ANSI 1 byte (a blank when the access
  // is space-compatible, where the trailing zero bytes of a value become
  // blanks too), Unicode 4 zero bytes. The value may have changed when a
  // step fails.
  void xGetPtrAndSizeWithCast(const void** ppData, unsigned* pnTaille, CAny* pclValeur, const CDataAccess* pclAccess,
                              const CDataAccess* pclMessages, signed char bFormeStockee) const;
  // A search's value for a plain integer item (value kinds 2 to 9, not an
  // enumeration) that is none of the item's values: past the range or with
  // a fraction, the cast would keep its low bits or its integer part. The
  // value becomes the item's value nearest it (the range's end passed, its
  // integer part); the answer is the side the value lay on: 1 above that
  // value, -1 below it, 0 (the value untouched) when it is one of the
  // item's values or the item no such integer.
  int nEntierLePlusProche(CAny* pclValeur) const;
  // The item's integer value next to the one held (as nEntierLePlusProche
  // leaves it) on the side given (1 above, -1 below); false past the range's
  // end, the value untouched.
  bool bEntierVoisin(CAny* pclValeur, int nCote) const;
  // A filter's bound for a plain integer item, as nEntierLePlusProche
  // leaves it, and whether the item's value it becomes is in the filter
  // (*pbInclus): a lower bound above that value (past the greatest, or a
  // positive fraction) leaves it out, one below it takes it in; an upper
  // bound the other way round. A bound that is one of the item's values
  // keeps what was asked.
  void BorneEntiere(CAny* pclValeur, bool bMin, bool* pbInclus) const;
  // The same for a bare engine type (its value type; 0 without one), the
  // conversion code not looked at; a decimal (41) cast to the precision and
  // scale given.
  static void s_GetPtrAndSizeWithCast(const void** ppData, unsigned* pnTaille, CAny* pclValeur, u16 eQBType,
                                      int nPrecision, int nScale);
  // The error made the item's cast error (71051 with the item's name), or
  // the access's (71002 with its file name and the item's), and thrown.
  [[noreturn]] void xThrowErrorCast(CXError& cl) const;
  [[noreturn]] void __xThrowErrorCast(const CDataAccess* pclAccess, CXError& cl) const;
  // The record's bytes at the item's offset equal the length bytes given
  // (false beyond the record).
  bool bEquals(const CRecord* pclRecord, const void* pData, unsigned nLongueur) const;
  // The key bytes of a value already cast (a decimal its memory form), by
  // the generic key computation with the item's key flags.
  void xCalculateKeyValueNoCast(CKLBIN& clOut, CDataAccess* pclAccess, const CAny* pclValeur) const;
  // The composed key of the values (xBuildKey), then its key bytes.
  void xCalculateComposedKeyValue(CKLBIN& clOut, CDataAccess* pclAccess, u32 nNombre, CAny** ppclValeurs) const;
  // A composed key (binary, 28) from up to count values in component
  // order, a null value ending them: more values than components is 71033
  // (item, access, component count). Texts are brought to their component's
  // kind (71002 when they cannot be), other values go through the filter
  // cast (QBMISC_CastForFilter: 71051 when refused), a decimal component
  // giving its memory form; an empty ANSI value
  // counts 1 byte, an empty Unicode one 4; each value is cut to its
  // component's stored part; a binary component is its u16 length then its
  // bytes (length + 2 when last, else its size), a Unicode one UTF-16; an
  // ANSI one is padded with blanks in the space-compatible mode. Every
  // value but the last takes its component's stored part, the last what
  // was written.
  void xBuildKey(CDataAccess* pclAccess, CAny* pclSortie, u32 nNombre, CAny** ppclValeurs, signed char bUnused,
                 signed char bFormeStockee) const;
  bool CopyValueTo(void* p, unsigned* pnTaille, const CRecord* pclRecord, int nIndice) const;
  bool bComputedDefaultValue(int i) const;
  // False when entry i (entry 0 out of range) is not computed; else its text
  // and whether it is Unicode.
  bool vbGetDefaultExpression(int i, std::wstring* psTexte, bool* pbUnicode) const;
  // Element i (grown as needed) takes the value as a plain default.
  void xSetDefaultValue(const CAny& cl, int i);
  // The empty value of the item's machine type, not null: the kind's own
  // initial value (no bytes, zero, no date, no duration); an empty Unicode
  // string for memos, enumerations, combinations, an item of no machine
  // type or of a kind that cannot be made.
  void GetEmptyValue(CAny* pclValeur) const;
  // Whether the value is an empty text: what stands for "no default given"
  // in the forms the defaults are read from.
  static bool s_bEmptyText(const CAny& clValeur);
  // The first default value becomes the empty value of the item's machine
  // type.
  void xSetEmptyDefaultValue();
  void xCopyDefaultValue(const CItem& cl) { m_tabDefauts = cl.m_tabDefauts; }
  // Entry i of the other item, when it has one, into entry 0.
  void xCopyDefaultValue(const CItem& cl, int i);

  // ---- Values in a record.
  void SetMemoOffsetInRecord(CRecordQB* pcl, i64 o) const;
  // -1 for a deleted record or an item whose value is not stored.
  i64 oGetMemoOffsetInRecord(const CRecordQB* pcl) const;
  // A memo held by a transaction: a stored offset below -1.
  bool bIsMemoFromTRS(const CRecordQB* pcl) const;
  // 1 on insert (property bit 27), 2 on insert and update (bit 26), 0
  // none; another value changes nothing.
  void SetTimestampType(int n);
  int nGetTimestampType() const {
    return (m_nOptions & kOPTION_TIMESTAMP_INSERTION) != 0      ? 1
           : (m_nOptions & kOPTION_TIMESTAMP_MODIFICATION) != 0 ? 2
                                                                 : 0;
  }
  bool vbIsTimestamp() const final { return (m_nOptions & (kOPTION_TIMESTAMP_INSERTION | kOPTION_TIMESTAMP_MODIFICATION)) != 0; }
  bool vbIsTimestampInsert() const final { return (m_nOptions & kOPTION_TIMESTAMP_INSERTION) != 0; }
  bool vbIsTimestampInsertUpdate() const final { return (m_nOptions & kOPTION_TIMESTAMP_MODIFICATION) != 0; }
  bool vbIsTimestampUTC() const { return (m_nOptions & kOPTION_TIMESTAMP_UTC) != 0; }
  // Property bit 30: a binary memo item defines its thumbnail types.
  bool bThumbnailsDefined() const { return (m_nOptions & kOPTION_THUMBNAILS) != 0; }
  void SetThumbnailsDefined(bool b) { m_nOptions = b ? (m_nOptions | kOPTION_THUMBNAILS) : (m_nOptions & ~kOPTION_THUMBNAILS); }
  // A thumbnail type: lead word 0, type (1: maximum width and height),
  // width, height, two trailing words 0.
  static constexpr std::size_t kTHUMB_TYPE = 1;
  static constexpr std::size_t kTHUMB_LARGEUR = 2;
  static constexpr std::size_t kTHUMB_HAUTEUR = 3;
  void AddThumbnailType(const STThumbnail& st) { m_tabThumbnails.push_back(st); }
  int nGetNumThumbnailType() const { return static_cast<int>(m_tabThumbnails.size()); }
  // False out of range.
  bool GetThumbnailType(int i, STThumbnail* pst) const;
  // The list grows to hold entry i, which takes the value.
  void SetThumbnailHeight(int i, u16 n);
  void SetThumbnailWidth(int i, u16 n);

  // ---- Properties for the language: each getter fills the value and
  // answers true. Texts are Unicode strings (16) or Unicode C strings
  // (110), numbers 32-bit integers (8), flags booleans (1).
  bool bGetPropName(CAny* pcl) const;
  bool bGetPropExtendedInfo(CAny* pcl) const;
  bool bGetPropCaption(CAny* pcl) const;
  bool bGetPropInitialFile(CAny* pcl) const;
  bool bGetPropInitialItem(CAny* pcl) const;
  bool bGetPropLocale(CAny* pcl) const;
  bool bGetPropDescribedLocale(CAny* pcl) const;
  bool bGetPropInfoThumbnailGeneration(CAny* pcl) const;
  bool bGetPropThumbnail(CAny* pcl) const;  // an empty binary buffer
  bool bGetPropType(CAny* pcl) const;
  bool bGetPropSize(CAny* pcl) const;
  bool bGetPropDimension(CAny* pcl) const;
  bool bGetPropNumComponent(CAny* pcl) const;
  bool bGetPropNbThumbnail(CAny* pcl) const;
  bool bGetPropPhysicalIndex(CAny* pcl) const;  // 1-based
  // A read-only description reports characters: halved for Unicode strings
  // and memos, then less the terminator for ANSI and Unicode texts.
  bool bGetPropKeySize(CAny* pcl);
  bool bGetPropIntegerPart(CAny* pcl) const;
  bool bGetPropDecimalPart(CAny* pcl) const;
  bool bGetPropMemo(CAny* pcl) const;
  bool bGetPropComposedKey(CAny* pcl) const;
  bool bGetPropNumerical(CAny* pcl) const;
  bool bGetPropBinary(CAny* pcl) const;
  bool bGetPropLiteral(CAny* pcl) const;
  bool bGetPropNullAllowed(CAny* pcl) const;
  bool bGetPropVisibleEndUser(CAny* pcl) const;
  // Property bit 31 set by a non-zero boolean or 32-bit integer, else cleared.
  bool bSetPropVisibleEndUser(const CAny& cl);
  // Null allowed by a non-zero boolean or 32-bit integer, else refused.
  bool bSetPropNullAllowed(const CAny& cl);
  // The value's text as the normalised Unicode locale.
  bool bSetPropLocale(const CAny& cl);
  // The ignore flag of the component (-1 the item) set to the negation of a
  // boolean or 32-bit integer; any other value sets it.
  bool bSetPropAccentSensitive(const CAny& cl, int nComposante);
  bool bSetPropPunctuationSensitive(const CAny& cl, int nComposante);
  bool bSetPropCaseSensitive(const CAny& cl, int nComposante);

  // ---- The language's face (CItemLangage.cpp): properties by number and
  // the setters of the description interface. Each answers false with the
  // caller's error filled (the object may be null); a read-only description
  // refuses the setters with 71005 (reference 13.15) and the item's name.
  // Properties 115 to 118 and 120 take the language's index less one
  // when it is 1 or more, the others the index as given. Numbers without a
  // row: 71003 to read (13.13), 71005 to write (13.12).
  bool bGetProperty(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) const;
  bool bSetProperty(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur);
  // The same rows as an item of a data access sees them (its item value
  // answers some itself): 131 reads the described locale, 71 the name in
  // the source and 72 the source name; only 125, 126 and 127 are written.
  bool bGetPropertyOfAccess(int nIndice, int nPropriete, CAny* pclValeur, CXError* pclErreur) const;
  bool bSetPropertyOfAccess(int nIndice, int nPropriete, const CAny* pclValeur, CXError* pclErreur);
  // An element number of the language (1 to the dimension, else 71012,
  // 13.19) made 0-based; -1 on an array is 71009 (13.18) and on another
  // item 0, unless -1 is allowed.
  bool __bValidKLIndex_Allowed(int* pnIndice, signed char bSansIndice, CXError* pclErreur) const;
  // A component number of the language (-1 the item) made 0-based: outside
  // 1 to 65535 71012 (13.25), beyond the components 71012 (13.26); to set,
  // outside 1 to 65535 71012 (13.23), and the component lists grow to it.
  bool __bValidKLComponent_Get(int* pnIndice, CXError* pclErreur) const;
  bool __bValidKLComponent_Set(int* pnIndice, CXError* pclErreur);
  bool __bSetPropAllowed(CXError* pclErreur) const;
  bool bSetName(const wchar_t* psz, CXError* pclErreur);
  bool bSetType(int eType, CXError* pclErreur);
  bool bSetDimension(int n, CXError* pclErreur);
  bool bSetLogicalSize(int n, CXError* pclErreur);
  // The same, raising the error it reported.
  void xSetLogicalSize(int n);
  bool bSetKeySize(int n, CXError* pclErreur);
  bool bSetKeyExpression(const wchar_t* psz, CXError* pclErreur);
  // The component's name (1-based number); an empty text changes nothing.
  bool bSetComponent(const wchar_t* psz, int nComposante, CXError* pclErreur);
  bool bSetPrimary(bool b, CXError* pclErreur);
  bool bSetUnique(bool b, CXError* pclErreur);
  bool bSetDuplicates(bool b, CXError* pclErreur);
  // 2060 to 2062, else 72302 (4.1).
  bool bSetKeyType(int eType, CXError* pclErreur);
  // 1010 to 1012, else 72302 (4.1).
  bool bSetOrderType(int eOrdre, int nComposante, CXError* pclErreur);
  bool bSetAscendant(bool b, int nComposante, CXError* pclErreur);
  bool bSetIgnoreCase(bool b, int nComposante, CXError* pclErreur);
  bool bSetIgnorePunctuation(bool b, int nComposante, CXError* pclErreur);
  bool bSetIgnoreAccent(bool b, int nComposante, CXError* pclErreur);
  // 2070 or 2071, else 72302 (4.1).
  bool bSetContentType(int e, CXError* pclErreur);
  bool bSetCaption(const wchar_t* psz, CXError* pclErreur);
  bool bSetExtendedInfo(const wchar_t* psz, CXError* pclErreur);
  bool bSetGUID(const wchar_t* psz, CXError* pclErreur);
  // Ignored (true) for enumerations and combinations.
  bool bSetIntegerPart(int n, CXError* pclErreur);
  bool bSetDecimalPart(int n, CXError* pclErreur);
  // Allowed on a read-only description too.
  bool bSetConstraintNotNull(bool b, CXError* pclErreur);
  bool vbComputedDefaultValue(int i) const { return bComputedDefaultValue(i); }
  void GetThumbnailType(int i, stTHUMBNAILTYPE* pst) const;
  // Property 26: empty for a non-key; the XBase key expression when there
  // is one; else the components' names joined by "+".
  std::wstring sGetKeyExpression() const;

  // ---- Checks, completion and comparison (CItemControle.cpp).
  // The name becomes prefix, "_", name.
  void xPrefixName(const wchar_t* pszPrefixe) { xSetName(xPrefixName(m_sNom.c_str(), pszPrefixe).c_str()); }
  // From a native driver's description (the name given, else its own): its
  // source names, texts, language item type (8 and unknown types read as
  // 0), logical size, digits, dimension and default values (a default it
  // does not give is the empty value of the type), and from its interface
  // version 4 its XBase texts, from 6 its updatable flag.
  void xSetDescription(CTableDesc* pclTable, INAItemDescription* piSource, const wchar_t* pszNom);
  // From a text "name,letter[,size]": A currency, C 1-byte integer, D
  // date-time, E 2-byte integer, F real, H duration, L 4-byte integer, M
  // memo, O binary memo, S real of 4 bytes, T text of size + 1. A name of
  // the two prefix characters then "CLEUNIK" makes the item primary. Empty
  // or blank-edged name 71016 (13.34); no name 71034 (13.33); no letter
  // 71035 (13.35); another letter 72302 (4.43); T without size 71014
  // (13.36).
  void xSetDescription(const wchar_t* pszTexte, const wchar_t* pszTable, const wchar_t* pszPrefixe);
  // The rules a description must meet before its table is created or
  // altered; the first broken one is thrown with the item's name. With a
  // machine, a Unicode item without locale is signalled to the running code
  // as warning 73716.
  void xCheckDescription(IVM* piVM) const;
  // The derived fields: the composed-key form (when asked or with two
  // component names or more: components looked up in the table
  // description, 71022 for a memo, 71017 for a composed key, 71036 when
  // absent) or the simple form (automatic identifiers unique, sizes of
  // engine type 11 and decimals normalised, memo key sizes, the physical
  // size, 71014 above 65535), the sort orders and Unicode sorts, and the
  // default values brought to the item's value type.
  void xCompleteDescription(CTableDesc* pclTable, signed char bComposee);
  // The lenient comparison (a size may grow, an ANSI text or memo may have
  // become Unicode): false at the first difference, its message added to
  // the error when one is given. Mode 0x80003 also lets a Unicode string
  // become ANSI.
  static constexpr unsigned kMODE_UNICODE_VERS_ANSI = 0x80003;
  bool bHasCompatibleDescription(const CItem* pclAutre, unsigned nMode, CXError* pclErreur) const;
  // The strict comparison. Options: 2 key kinds aside, 4 places, log bit
  // and properties word aside, 8 strict (identity, flags, properties,
  // thumbnails), 16 no tolerance of the creation locale, 32 NOT NULL too.
  // Without an error object the first difference answers false; with one,
  // every difference adds its message.
  static constexpr unsigned kSAME_SANS_GENRE_CLE = 2;
  static constexpr unsigned kSAME_SANS_PLACE = 4;
  static constexpr unsigned kSAME_STRICT = 8;
  static constexpr unsigned kSAME_SANS_CREATION = 16;
  static constexpr unsigned kSAME_NOT_NULL = 32;
  bool bHasSameDescriptionAs(const CItem* pclAutre, unsigned nOptions, CXError* pclErreur) const;
  // Records in the plan what the files must redo for this item against its
  // former description (null: a new item). A new item without GUID takes
  // the former one's.
  void xBuildUpgrade(CUpgrade* pclPlan, const CItem* pclAncien);
  // Takes over the other item's description (its components unbound, its
  // links, source names and read-only state left behind); the other item
  // is left empty. Nothing changes when the copy fails.
  void xTransferDescription(CItem* pclAutre);
  // This item becomes the physical part of the other's description: its
  // type, name, source, dimension, sizes, caption, locale, digits, default
  // values, place in the record and thumbnails; no key, no links.
  void xCopyPhysicalDescription(const CItem* pclAutre);
  // Whether the item's value (element nIndice, -1 all) differs between two
  // records: ANSI strings as C strings, the rest byte for byte, then the
  // null state for items that may be null.
  bool bHasChanged(const CRecord* pcl1, const CRecord* pcl2, int nIndice) const;
  // The bytes of one element of an engine type of the declared size and
  // precision (0 for a type without them).
  static u32 s_nPhysicalItemSize(u16 eQBType, u32 nTaille, int nPrecision);

  // ---- Clones and links (CItemClone.cpp).
  // Options of xpclGetClone: 1 no key (the key flags keep their low ten
  // bits, no key index); 2 read-only; 4 no links; 8 the source names too;
  // 32 a key becomes a duplicates key.
  static constexpr unsigned kCLONE_SANS_CLE = 1;
  static constexpr unsigned kCLONE_LECTURE_SEULE = 2;
  static constexpr unsigned kCLONE_SANS_LIENS = 4;
  static constexpr unsigned kCLONE_SOURCE = 8;
  static constexpr unsigned kCLONE_DOUBLONS = 32;
  // A new item (counts at 0) describing this one for the target table
  // description: a composed key's components are the target's items of
  // the same upper-case names (an empty component where it has none),
  // with this key's component sizes and flags; another item is its own
  // component. Read-only with option 2, or when asked to keep this one's
  // read-only state.
  CItem* xpclGetClone(const CTableDesc* pclCible, unsigned nOptions, signed char bGardeLectureSeule) const;
  // Gives back every link the item takes part in.
  void DeleteLink() { m_clLiens.Vide(); }
  int nGetNumForeignLink() const { return nGetNumReferentialConstraint(); }
  // The primary link, or foreign link i, with one external reference; with
  // a native context and an output, the description of the link's other
  // table (its foreign table for the primary link, its primary table for a
  // foreign link) through the output, as the engine context of that native
  // context knows it (one external reference; null when none).
  IQBLinkDescription* piGetPrimaryLink(INAContext* piContexte, INADataSourceDescription** ppiAutre) const;
  IQBLinkDescription* piGetForeignLink(unsigned int i, INAContext* piContexte,
                                       INADataSourceDescription** ppiAutre) const;
  // The description of that name in the engine context the native context
  // names, into *ppiAutre (null without one); errors are not passed on.
  static void __xGetNALinkComplement(const wchar_t* pszTable, INAContext* piContexte,
                                     INADataSourceDescription** ppiAutre);
  // ---- Serialised forms and context copy (CItemSerialise.cpp).
  // The client/server form (marker 0x22, then the fields in the order of
  // the table in CItemSerialise.cpp) adapts to the peer's capabilities;
  // option 0x20000 is the reduced form. The object form begins with the
  // kind 23. Readers start after the marker or the kind byte, check every
  // count and size against the bytes left and against what an item can
  // hold, and answer false for a damaged form with this item unchanged; a
  // composed key read holds its components by name until its table binds
  // them; a decimal item reads back with key size 32.
  static constexpr u8 kMARQUEUR_CS = 0x22;
  static constexpr u8 kGENRE_OBJET = 23;
  static constexpr u32 kOPT_FORME_REDUITE = 0x20000;
  // The greatest key size a form may state: a binary item's two characters
  // a byte and a composed key's components at their widest stay below it;
  // above, no index could take the key (damage).
  static constexpr u32 kTAILLE_CLE_MAX = 4u * 0xFFFFu;
  // Refuses what the peer cannot take: a column computed by a native
  // source 72354 (reference 13.81); Unicode keys in the binary or fast sort
  // without capability 109, Unicode and decimal items without 25,
  // enumerations and combinations without 124, computed columns and
  // computed defaults without 126: 73234 (13.63) with the peer's name.
  // The manager numbers the type descriptions (none: they are not sent).
  void SerializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nOptions,
                   IEnumerationCombinaisonManager* piManager) const;
  bool bDeserializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nOptions,
                      IEnumerationCombinaisonManager* piManager);
  bool bSerialize(CVJBuffer* pclBuffer, u32 nOptions) const;
  bool bDeserialize(CVJBuffer* pclBuffer, u32 nOptions);
  // Fills this default-built item as a copy of the source for another
  // context: the copies map each object already copied to its copy (the
  // source is added); the linked composed key and the component items are
  // those copies, or new ones; collators start empty, links are shared.
  void vxCopyContext(CContext* pclContexte, const CItem* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, u32 nOptions);
  // A component entry for another context: its item the copy made in this
  // operation or a new one (null stays null), key size and flags copied,
  // no collator.
  static void __xDupliquestCOMPONENT(CContext* pclContexte, STComposante* pstDestination,
                                     const STComposante& stSource, CHashTableBounce* pclCopies,
                                     ICopyContextInfo* piInfo, u32 nOptions);
  // A new item (count 0) filled by vxCopyContext.
  CItem* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                          u32 nOptions) const;
  // The destination takes the copy of each source item: the one already
  // made in this operation, else a new one (one reference each when asked).
  static void xCopyArrayCItem(CContext* pclContexte, std::vector<CItem*>* pDestination,
                              const std::vector<CItem*>& tabSource, CHashTableBounce* pclCopies,
                              ICopyContextInfo* piInfo, u32 nOptions, bool bAddRef);
  // Into another item the members its constructors do not set (key and
  // item flags, properties, caption, locales, the type description or the
  // digits, a memo key's key size, and the links when asked).
  void xCopyUninitializedMembers(CItem* pclCible, bool bLiens) const;
  // The same for a query column: no links, the value expression too, and
  // the key size brought to the target's engine type.
  void xQuery_CopyUninitializedMembers(CItem* pclCible) const;
  // The item becomes an enumeration (combination) of that description,
  // one reference taken; the former one is given back.
  void SetDescriptionEnumeration(IEnumerationVM* pi);
  void SetDescriptionCombinaison(ICombinaisonVM* pi);
  void ResetDescriptionEnumerationCombinaison() { m_clTypeExterne.Vide(); }
  // The description of an enumeration or combination item, else null.
  IInterfaceAddRefRelease* piGetDescriptionType() const;
  // Its identity hash (an invalid one without a description).
  CHash256 GetDescriptionTypeHash() const;
  // 71050 (reference 13.61 / 13.62) with the item's name for an
  // enumeration (a combination) without its description.
  void __xCheckEnumerationCombinaisonHasDescription() const;

 private:
  // Takes an item read whole (a decimal's key size 32, a simple item its
  // own single component).
  void __PrendLu(CItem& clLu);
  u16 __wCleDe(int nComposante) const { return nComposante < 0 ? m_wCle : wGetKeyType(nComposante); }
  void __InitComplet(const wchar_t* pszNom, const wchar_t* pszSource, const wchar_t* pszNomDansSource,
                     int nIndiceLogique, int nIndicePhysique, int nIndiceCle, int nDimension, u32 nTaille,
                     u32 nOffset, const char* pszGUID);
  STComposante& __stComposante(int nComposante);
  void __SetKeyBits(u16 wPose, u16 wOte, int nComposante);
};

}  // namespace vj
