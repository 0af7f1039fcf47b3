/*
 * Turns JSON text into a tree of nodes and hands out counted views on it. The reader pushes its
 * events into CConstructeur, which hangs each new node under the container on top of its stack, or
 * makes it the root when the stack is empty. CDocumentJSON keeps the nodes, and the three view
 * classes are only a document reference plus a node pointer, created on demand. Callers either
 * fetch child views, which they must release, or pass a visitor, which gets short-lived views
 * built on the stack.
 */
#include "xml/json/DocumentJSON.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <cwctype>
#include <limits>
#include <new>

#include "include/IContenuJSON.h"
#include "include/IVisiteurJSON.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYStringConversion.h"
#include "xml/json/RapidJSON.h"
#include "xml/module/ErrorDef4.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo4;

namespace {

// Validated UTF-8 (the reader checks it) into a wide text; a lone low
// surrogate that an escape gave (its three bytes) stays that code unit.
std::wstring sDecodeUTF8(const char* p, std::size_t n) {
  // The lead byte gives the length and the first bits, and each following byte adds six bits: E2
  // 82 AC starts at 0x2, becomes 0x82, then 0x20AC. One wchar_t is pushed per character, so n
  // bytes are an upper bound for the reserve.
  std::wstring s;
  s.reserve(n);
  const auto* pby = reinterpret_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = pby[i];
    std::uint32_t nCar = c;
    std::size_t nLg = 1;
    if (c >= 0xF0) {
      nCar = c & 0x07u;
      nLg = 4;
    } else if (c >= 0xE0) {
      nCar = c & 0x0Fu;
      nLg = 3;
    } else if (c >= 0xC0) {
      nCar = c & 0x1Fu;
      nLg = 2;
    }
    // Clips a sequence that the end of the text cuts short, so the loop below never reads past p +
    // n.
    if (i + nLg > n) nLg = n - i;
    for (std::size_t k = 1; k < nLg; ++k) nCar = (nCar << 6) | (pby[i + k] & 0x3Fu);
    s.push_back(static_cast<wchar_t>(nCar));
    i += nLg;
  }
  return s;
}

// Builds the document's nodes from the reader's events.
class CConstructeur {
 public:
  // The root is held by reference to the document's own pointer, which stays null until a first
  // node is attached.
  explicit CConstructeur(CDocumentJSON& cl, STNoeudJSON*& pstRacine) : m_clDocument(cl), m_pstRacine(pstRacine) {}

  bool Null() { return __bValeur(CAny()); }
  // The value is handed over through an int, not a bool, as SetValue takes an untyped pointer and
  // reads it according to the type set just before. The same pairing of type and pointed variable
  // holds in the other value builders.
  bool Bool(bool b) {
    CAny a;
    a.__SetType(1);
    const int n = b ? 1 : 0;
    a.pclGetKind()->SetValue(&n);
    a.SetFlags(0);
    return __bValeur(a);
  }
  bool Int(int n) { return __bEntier(8, &n); }
  bool Uint(unsigned n) {
    // Picks the narrowest signed type that holds the number: 2147483647 stays an int, 2147483648
    // goes to Int64. Uint64 does likewise and keeps type 5 for values above the signed 64-bit
    // maximum.
    if (n <= static_cast<unsigned>(std::numeric_limits<int>::max())) return Int(static_cast<int>(n));
    return Int64(static_cast<std::int64_t>(n));
  }
  bool Int64(std::int64_t n) { return __bEntier(9, &n); }
  bool Uint64(std::uint64_t n) {
    if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return Int64(static_cast<std::int64_t>(n));
    }
    return __bEntier(5, &n);
  }
  // A number beyond the reals (the reader makes it infinite) is refused:
  // JSON has no infinity, and no writer could give it back.
  bool Double(double d) {
    if (!std::isfinite(d)) {
      // Returning false makes the reader stop with a plain termination error, so this flag is what
      // lets s_pclAnalyse report the true reason.
      m_bNombreTropGrand = true;
      return false;
    }
    return __bEntier(12, &d);
  }
  // Numbers come as their text (the reader's own reading of a real may
  // miss the nearest double by one unit in the last place, and the
  // generator's shortest form of a value would then not read back to it):
  // an integer by its size as the reader gives it, any other number read to
  // the nearest double, in the C locale whatever the process's.
  bool RawNumber(const char* p, rapidjson::SizeType n, bool) {
    const std::string s(p, n);
    char* pszFin = nullptr;
    if (s.find_first_of(".eE") == std::string::npos) {
      // strtoll and strtoull set errno on overflow but never clear it, so a stale value would make
      // a valid integer look out of range.
      errno = 0;
      if (s[0] == '-') {
        const long long ll = std::strtoll(s.c_str(), &pszFin, 10);
        if (errno == 0 && *pszFin == 0) return ll >= INT_MIN ? Int(static_cast<int>(ll)) : Int64(ll);
      } else {
        // An integer too large for 64 bits, such as 18446744073709551616, fails the errno test,
        // leaves this branch and is read below as a real.
        const unsigned long long u = std::strtoull(s.c_str(), &pszFin, 10);
        if (errno == 0 && *pszFin == 0) return u <= UINT_MAX ? Uint(static_cast<unsigned>(u)) : Uint64(u);
      }
    }
    // Created once, on the first number that needs it, and kept for the life of the process.
    static const locale_t s_clC = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (s_clC == static_cast<locale_t>(nullptr)) return false;
    const double d = strtod_l(s.c_str(), &pszFin, s_clC);
    if (*pszFin != 0) return false;
    // strtod_l gives infinity for a text such as 1e400, and Double then refuses it.
    return Double(d);
  }
  bool String(const char* p, rapidjson::SizeType n, bool) {
    CAny a;
    // Decoded as the names are: a lone low surrogate escape keeps its code
    // unit (the general conversion dropped it).
    const std::wstring sLu = sDecodeUTF8(p, n);
    const CXYString<wchar_t> s(sLu.data(), static_cast<int>(sLu.size()));
    a.__SetType(16);
    a.pclGetKind()->SetValue(&s);
    a.SetFlags(0);
    return __bValeur(a);
  }
  bool StartObject() { return __bOuvre(STNoeudJSON::OBJET); }
  bool Key(const char* p, rapidjson::SizeType n, bool) {
    if (m_tabPile.empty()) return false;
    // The name goes in before its value's node is attached, which keeps tabNom[i] and tabFils[i] a
    // pair. Lookups and visits by index rely on this.
    m_tabPile.back()->tabNom.push_back(sDecodeUTF8(p, n));
    return true;
  }
  bool EndObject(rapidjson::SizeType) {
    // Only the stack entry goes; the node itself belongs to the document and stays in its parent's
    // tabFils.
    m_tabPile.pop_back();
    return true;
  }
  bool StartArray() { return __bOuvre(STNoeudJSON::TABLEAU); }
  bool EndArray(rapidjson::SizeType) {
    m_tabPile.pop_back();
    return true;
  }
  bool bTropProfond() const { return m_bTropProfond; }
  bool bNombreTropGrand() const { return m_bNombreTropGrand; }

 private:
  bool __bEntier(unsigned short nType, const void* p) {
    CAny a;
    a.__SetType(nType);
    a.pclGetKind()->SetValue(p);
    a.SetFlags(0);
    return __bValeur(a);
  }
  STNoeudJSON* __pstAttache() {
    // The node is linked before its kind is set; the caller fills in eGenre right after. With no
    // container open it becomes the root.
    STNoeudJSON* pst = m_clDocument.pstNouveau();
    if (m_tabPile.empty()) {
      m_pstRacine = pst;
    } else {
      m_tabPile.back()->tabFils.push_back(pst);
    }
    return pst;
  }
  bool __bValeur(const CAny& a) {
    STNoeudJSON* pst = __pstAttache();
    pst->eGenre = STNoeudJSON::VALEUR;
    pst->clValeur = a;
    return true;
  }
  bool __bOuvre(STNoeudJSON::EGenre e) {
    // Tested before attaching, with the stack holding the containers already open: exactly
    // kPROFONDEUR_MAX nested levels are accepted and the next one is refused. Scalars do not count
    // as a level.
    if (m_tabPile.size() >= static_cast<std::size_t>(IContenuJSON::kPROFONDEUR_MAX)) {
      m_bTropProfond = true;
      return false;
    }
    STNoeudJSON* pst = __pstAttache();
    pst->eGenre = e;
    m_tabPile.push_back(pst);
    return true;
  }

  CDocumentJSON& m_clDocument;
  STNoeudJSON*& m_pstRacine;
  // Containers opened and not yet closed, innermost last. The pointers stay valid while nodes are
  // added because the document's deque does not move its elements.
  std::vector<STNoeudJSON*> m_tabPile;
  bool m_bTropProfond = false;
  bool m_bNombreTropGrand = false;
};

}  // namespace

CNomMembreJSON::CNomMembreJSON(const std::wstring& sNom) : CNomStandard(sNom.c_str(), nullptr) {
  m_sStandard.reserve(sNom.size());
  // Converted one character at a time, so the length never changes, and according to the process's
  // current C locale. The pointer is taken only once the string is complete, as growth could move
  // its buffer.
  for (wchar_t c : sNom) m_sStandard.push_back(static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))));
  m_pszNomStandard = m_sStandard.c_str();
}

// On success the caller receives the document with its single initial reference and must release
// it. A null text is read as an empty one and fails as an empty document.
CDocumentJSON* CDocumentJSON::s_pclAnalyse(const char* pszTexte, CXError* pclErreur) {
  auto* pcl = new (std::nothrow) CDocumentJSON();
  if (pcl == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo4, ERR_XML_MEMOIRE);
    return nullptr;
  }
  const char* psz = pszTexte != nullptr ? pszTexte : "";
  CConstructeur clConstructeur(*pcl, pcl->m_pstRacine);
  rapidjson::Reader clLecteur;
  // Bounded by the text's length: the encoding check takes the whole tail of
  // a multi-byte character at once, so a text ending inside one would be
  // read past its terminator by a stream that only stops at a zero byte.
  rapidjson::MemoryStream clFlux(psz, std::strlen(psz));
  rapidjson::ParseResult r;
  try {
    r = clLecteur.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                        rapidjson::kParseNumbersAsStringsFlag>(clFlux, clConstructeur);
  } catch (const std::exception&) {
    r = rapidjson::ParseResult(rapidjson::kParseErrorTermination, clFlux.Tell());
  }
  if (!r.IsError() && pcl->m_pstRacine != nullptr) return pcl;
  if (pclErreur != nullptr) {
    const wchar_t* pszRaison = clConstructeur.bTropProfond() ? L"too deeply nested" : nullptr;
    // Declared outside the block below because pszRaison may point into it until SetUserError has
    // run.
    std::wstring sRaison;
    if (pszRaison == nullptr) {
      // The builder's flag comes first, since the reader's own code would only say that parsing
      // was terminated.
      const rapidjson::ParseErrorCode e = clConstructeur.bNombreTropGrand() ? rapidjson::kParseErrorNumberTooBig
                                          : r.IsError()                      ? r.Code()
                                                                             : rapidjson::kParseErrorDocumentEmpty;
      const char* pszAnglais = rapidjson::GetParseError_En(e);
      for (const char* p = pszAnglais; *p != '\0'; ++p) sRaison.push_back(static_cast<wchar_t>(*p));
      pszRaison = sRaison.c_str();
    }
    pclErreur->SetUserError(&gstMyModuleInfo4, ERR_JSON_INVALIDE, static_cast<unsigned int>(r.Offset()), pszRaison);
  }
  // Drops the only reference, which destroys the document with whatever nodes were built before
  // the failure.
  pcl->Release();
  return nullptr;
}

// ---------------------------------------------------------------- elements

CElementJSON::CElementJSON(CDocumentJSON* pclDocument, STNoeudJSON* pstNoeud)
    : m_pclDocument(pclDocument), m_pstNoeud(pstNoeud) {
  m_pclDocument->AddRef();
}
CElementJSON::~CElementJSON() { m_pclDocument->Release(); }
void CElementJSON::vRelease() {
  // fetch_sub returns the count before the decrement, so 1 means the last holder has let go. The
  // destructor then gives back the document reference.
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
CAny* CElementJSON::vpclGetValeur() {
  // Points into the node, not to a copy, so it is valid only while the document lives. JSON null
  // yields a pointer to an empty value; a null pointer means an object or an array.
  return m_pstNoeud->eGenre == STNoeudJSON::VALEUR ? &m_pstNoeud->clValeur : nullptr;
}
IObjetJSON* CElementJSON::vpiGetObjet() {
  if (m_pstNoeud->eGenre != STNoeudJSON::OBJET) return nullptr;
  // The new view starts with one reference, owned by the caller. Null can mean either the wrong
  // kind of node or no memory.
  return new (std::nothrow) CObjetJSON(m_pclDocument, m_pstNoeud);
}
ITableauJSON* CElementJSON::vpiGetTableau() {
  if (m_pstNoeud->eGenre != STNoeudJSON::TABLEAU) return nullptr;
  return new (std::nothrow) CTableauJSON(m_pclDocument, m_pstNoeud);
}
int CElementJSON::veAccepte(IVisiteurJSON& clVisiteur) {
  switch (m_pstNoeud->eGenre) {
    case STNoeudJSON::VALEUR:
      return clVisiteur.veVisiteValeur(m_pstNoeud->clValeur);
    case STNoeudJSON::OBJET: {
      // This view ends with the call, whatever references the visitor takes on it, so a visitor
      // must not keep it.
      CObjetJSON cl(m_pclDocument, m_pstNoeud);
      cl.vAddRef();  // the stack object is never deleted by a release
      return clVisiteur.veVisiteObjet(cl);
    }
    case STNoeudJSON::TABLEAU: {
      CTableauJSON cl(m_pclDocument, m_pstNoeud);
      cl.vAddRef();
      return clVisiteur.veVisiteTableau(cl);
    }
  }
  return IVisiteurJSON::kECHEC;
}
bool CElementJSON::vbEstNull() {
  return m_pstNoeud->eGenre == STNoeudJSON::VALEUR && m_pstNoeud->clValeur.nGetType() == 0;
}

// ---------------------------------------------------------------- objects

CObjetJSON::CObjetJSON(CDocumentJSON* pclDocument, STNoeudJSON* pstNoeud)
    : m_pclDocument(pclDocument), m_pstNoeud(pstNoeud) {
  m_pclDocument->AddRef();
}
CObjetJSON::~CObjetJSON() { m_pclDocument->Release(); }
void CObjetJSON::vRelease() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
// Counts repeated names separately: {"a":1,"a":2} has two members.
int CObjetJSON::vnGetNbMembre() { return static_cast<int>(m_pstNoeud->tabFils.size()); }
const wchar_t* CObjetJSON::vpszGetNomMembre(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= m_pstNoeud->tabNom.size()) return nullptr;
  return m_pstNoeud->tabNom[static_cast<std::size_t>(i)].c_str();
}
IElementJSON* CObjetJSON::vpiGetMembre(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= m_pstNoeud->tabFils.size()) return nullptr;
  return new (std::nothrow) CElementJSON(m_pclDocument, m_pstNoeud->tabFils[static_cast<std::size_t>(i)]);
}
IElementJSON* CObjetJSON::vpiGetMembreNom(const CNomStandard& clNom) {
  const wchar_t* psz = clNom.pszGetNom();
  for (std::size_t i = 0; i < m_pstNoeud->tabFils.size() && i < m_pstNoeud->tabNom.size(); ++i) {
    // The comparison is exact and case-sensitive, on the name as written and not its upper-case
    // form. With a repeated name the first member in document order wins.
    if (m_pstNoeud->tabNom[i] == psz) return new (std::nothrow) CElementJSON(m_pclDocument, m_pstNoeud->tabFils[i]);
  }
  return nullptr;
}
int CObjetJSON::veParcourtMembre(IVisiteurJSON& clVisiteur) {
  for (std::size_t i = 0; i < m_pstNoeud->tabFils.size() && i < m_pstNoeud->tabNom.size(); ++i) {
    CElementJSON cl(m_pclDocument, m_pstNoeud->tabFils[i]);
    cl.vAddRef();
    const CNomMembreJSON clNom(m_pstNoeud->tabNom[i]);
    const int e = clVisiteur.veVisiteMembre(clNom, cl);
    // The first failure ends the walk, and the visitor's own code is replaced by kECHEC. An object
    // without members returns kSUCCES.
    if (!IVisiteurJSON::s_bSucces(e)) return IVisiteurJSON::kECHEC;
  }
  return IVisiteurJSON::kSUCCES;
}

// ---------------------------------------------------------------- arrays

CTableauJSON::CTableauJSON(CDocumentJSON* pclDocument, STNoeudJSON* pstNoeud)
    : m_pclDocument(pclDocument), m_pstNoeud(pstNoeud) {
  m_pclDocument->AddRef();
}
CTableauJSON::~CTableauJSON() { m_pclDocument->Release(); }
void CTableauJSON::vRelease() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
int CTableauJSON::vnGetNbElement() { return static_cast<int>(m_pstNoeud->tabFils.size()); }
IElementJSON* CTableauJSON::vpiGetElement(int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= m_pstNoeud->tabFils.size()) return nullptr;
  return new (std::nothrow) CElementJSON(m_pclDocument, m_pstNoeud->tabFils[static_cast<std::size_t>(i)]);
}
int CTableauJSON::veParcourtElement(IVisiteurJSON& clVisiteur) {
  // Elements are visited in document order under the same rules as members: a stack view per
  // element, a stop at the first failure, success for an empty array.
  for (STNoeudJSON* pst : m_pstNoeud->tabFils) {
    CElementJSON cl(m_pclDocument, pst);
    cl.vAddRef();
    const int e = clVisiteur.veVisiteElement(cl);
    if (!IVisiteurJSON::s_bSucces(e)) return IVisiteurJSON::kECHEC;
  }
  return IVisiteurJSON::kSUCCES;
}

}  // namespace vj
