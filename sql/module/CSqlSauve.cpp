/*
 * Keeps an SQL text with its named parameters, saves and reloads it as a coded buffer, and
 * replaces its {name} marks by values. m_sSource is the text as given and m_sCourant the result of
 * the last replacement, which starts again from the source each time. Saving writes nested
 * sections under a version and a checksum; loading accepts three versions and commits the content
 * only once it has been read whole. Replacement either parses the text and works on the statement
 * tree, or edits the text directly. The operations answering a bool through __bProtege leave their
 * error in m_clErreur.
 */
#include "sql/module/CSqlSauve.h"

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <memory>
#include <new>
#include <string>

#include "include/INAQueryParametersValue.h"
#include "sql/expressions/CCorrecteurSqlQBEdit.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/parser/CParserSql.h"
#include "sql/statements/CParameterValueSet.h"
#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/strings/CXYStringConversion.h"
#include "util/strings/CodePages.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

// The password older buffers were written with: the setting's default.
constexpr const wchar_t* kMOT_DE_PASSE_INTEGRE = L"_QrvTollBendMarshKites@32";

// Internal references of family 3.
constexpr unsigned kFAMILLE = 3;
// These numbers tell apart failures that share a public error. ERRSQL_SAUVE_ENDOMMAGE comes with 2
// when a length or count inside the decoded content does not fit, and with 4 when the size, the
// decoding or the checksum is refused. ERRSQL_INTERNE comes with 6 when the text does not parse or
// bind, and with 5 when the tree refuses the values.
constexpr unsigned kREF_VERSION = 1;
constexpr unsigned kREF_CORPS = 2;
constexpr unsigned kREF_SOMME = 4;
constexpr unsigned kREF_ARBRE = 5;
constexpr unsigned kREF_ANALYSE = 6;

// A count of -1 takes the whole text; null, an empty text or a count of 0 empties the string. A
// failed conversion is thrown as bad_alloc, which __bProtege turns into a level 3 error.
void Affecte(CXYString<wchar_t>& s, const wchar_t* psz, int n = -1) {
  if (psz == nullptr || *psz == 0 || n == 0) {
    s.Vide();
    return;
  }
  if (s.nAffecteConversion(psz, n) != 0) throw std::bad_alloc();
}

// ---- Reading the decoded content, every length checked against what
// remains of the enclosing part.
class CLecteur {
 public:
  // nFin is an offset from p, not a length. Readers of nested sections share the same p, so an
  // offset obtained from one can be given to another.
  CLecteur(const u8* p, std::size_t nFin, const wchar_t* pszNom) : m_p(p), m_nFin(nFin), m_pszNom(pszNom) {}

  [[noreturn]] void xEndommage() const { xThrowErrorSQL(kFAMILLE, kREF_CORPS, ERRSQL_SAUVE_ENDOMMAGE, m_pszNom); }
  // The reads keep m_n at or below m_nFin, so this unsigned subtraction does not wrap.
  std::size_t nReste() const { return m_nFin - m_n; }
  std::size_t nPosition() const { return m_n; }
  u32 xU32() {
    if (nReste() < 4) xEndommage();
    u32 v = 0;
    // Copied because the field may lie at an unaligned address; the bytes are taken in the
    // machine's order, as CEcrivain writes them.
    std::memcpy(&v, m_p + m_n, 4);
    m_n += 4;
    return v;
  }
  u8 xU8() {
    if (nReste() < 1) xEndommage();
    return m_p[m_n++];
  }
  // A zero-terminated text in UTF-8 (nCodePage 65001) or Windows-1252.
  CXYString<wchar_t> xTexte(int nCodePage) {
    // The search stops at the end of the section, so a text whose terminator is missing is refused
    // instead of running into what follows. For "ab" and its zero, n is 2 and the reader moves on
    // by 3.
    const void* pZero = std::memchr(m_p + m_n, 0, nReste());
    if (pZero == nullptr) xEndommage();
    const std::size_t n = static_cast<const u8*>(pZero) - (m_p + m_n);
    const char* psz = reinterpret_cast<const char*>(m_p + m_n);
    m_n += n + 1;
    if (n == 0) return {};
    return nCodePage == static_cast<int>(kCodePageUTF8) ? UTF8_To_CWString(psz, static_cast<int>(n))
                                                        : PCASTR_To_CWString(psz, nCodePage, static_cast<int>(n));
  }
  // A section: its length (which counts itself) read and checked; the
  // reader of its content, and the offset of its end.
  CLecteur xSection(std::size_t* pnFin) {
    // The start is noted before the length is read because the length counts its own 4 bytes. A
    // section at 12 with length 20 ends at 32 and holds 16 bytes of content from 16.
    const std::size_t nDebut = m_n;
    const u32 nLongueur = xU32();
    // Comparing with what remains, rather than adding first, avoids an overflow on a huge length.
    if (nLongueur < 4 || nLongueur > m_nFin - nDebut) xEndommage();
    *pnFin = nDebut + nLongueur;
    // The enclosing reader has moved past the length only: to go on after the section, its caller
    // passes *pnFin to Positionne.
    CLecteur cl(m_p, *pnFin, m_pszNom);
    cl.m_n = m_n;
    return cl;
  }
  // Nothing is checked here: n must not exceed the reader's end, or nReste would wrap.
  void Positionne(std::size_t n) { m_n = n; }

 private:
  const u8* m_p;
  std::size_t m_nFin;
  std::size_t m_n = 0;
  const wchar_t* m_pszNom;
};

// ---- Writing the content.
class CEcrivain {
 public:
  void U32(u32 v) {
    const auto* p = reinterpret_cast<const u8*>(&v);
    m_tab.insert(m_tab.end(), p, p + 4);
  }
  void U8(u8 v) { m_tab.push_back(v); }
  // A null or empty text is written as the single zero byte, which xTexte reads back as an empty
  // string.
  void TexteUTF8(const wchar_t* psz) {
    if (psz != nullptr && *psz != 0) {
      const CXYString<char> s = PCWSTR_To_UTF8(psz);
      m_tab.insert(m_tab.end(), s.pszGet(), s.pszGet() + s.nGetLongueur());
    }
    m_tab.push_back(0);
  }
  // Gives an offset and not a pointer, since the vector may move as it grows. The zero holds the
  // place until FermeSection writes the length.
  std::size_t nOuvreSection() {
    const std::size_t n = m_tab.size();
    U32(0);
    return n;
  }
  // To be called once the content is complete; the 4 bytes of the length are included. The three
  // option bytes give 4 + 3 = 7.
  void FermeSection(std::size_t nDebut) {
    const u32 n = static_cast<u32>(m_tab.size() - nDebut);
    std::memcpy(m_tab.data() + nDebut, &n, 4);
  }
  std::vector<u8>& tab() { return m_tab; }

 private:
  std::vector<u8> m_tab;
};

// ---- The lexical places of the SQL scanner that change how a value is
// written: a quoted string ('...' with '' and the escapes \' \\), a
// double-quoted name ("..." with ""), a bracketed name, a line comment.
enum class eLieu { Code, Chaine, Guillemet, Crochet, Commentaire };

// Appends the value in the place: a literal in code, else its text made
// harmless for the place.
void AjouteValeur(std::wstring* ps, CAny* pclValeur, eLieu e) {
  if (e == eLieu::Code) {
    CXYString<wchar_t> s;
    COpLitteral::LiteralVersSQL(nullptr, pclValeur, &s, nullptr, nullptr, 0);
    const wchar_t* psz = s.pszGet();
    if (*psz == L' ') ++psz;
    // A negative number between brackets: after a "-" of the text its sign
    // would start a comment.
    const bool bSigne = *psz == L'-';
    // For "a-{p}" and the value -5 this gives "a-(-5)", where "a--5" would turn the rest of the
    // line into a comment.
    if (bSigne) ps->push_back(L'(');
    ps->append(psz);
    if (bSigne) ps->push_back(L')');
    return;
  }
  CXYString<wchar_t> sTexte;
  if (pclValeur != nullptr && !pclValeur->bEstNull()) {
    // A value that does not become a text gives an empty one.
    if (pclValeur->__nFillString(&sTexte, nullptr) >= 100) sTexte.Vide();
  }
  for (const wchar_t* p = sTexte.pszGet(); *p != 0; ++p) {
    const wchar_t c = *p;
    switch (e) {
      case eLieu::Chaine:
        if (c == L'\'' || c == L'\\') ps->push_back(c);
        ps->push_back(c);
        break;
      case eLieu::Guillemet:
        if (c == L'"') ps->push_back(c);
        ps->push_back(c);
        break;
      case eLieu::Crochet:
        // Either a name or the index of an item: only what both may hold.
        if (std::iswalnum(static_cast<wint_t>(c)) || c == L'_' || c == L' ' || c >= 0x80) ps->push_back(c);
        break;
      case eLieu::Commentaire:
        // A line feed would end the comment and turn the rest of the value into code.
        ps->push_back(c == L'\n' || c == L'\r' ? L' ' : c);
        break;
      case eLieu::Code:
        break;
    }
  }
}

// The place after the character at p (p[1] may be the terminator).
const wchar_t* pszAvance(const wchar_t* p, eLieu* pe) {
  // A doubled quote or an escape is consumed as one step, so that its second character is not
  // taken for the closing quote. The step of 2 cannot pass the terminator, as p[1] has just been
  // compared with a quote or a backslash.
  const wchar_t c = *p;
  switch (*pe) {
    case eLieu::Code:
      if (c == L'\'') *pe = eLieu::Chaine;
      else if (c == L'"') *pe = eLieu::Guillemet;
      else if (c == L'[') *pe = eLieu::Crochet;
      else if ((c == L'-' && p[1] == L'-') || (c == L'/' && p[1] == L'/')) *pe = eLieu::Commentaire;
      return p + 1;
    case eLieu::Chaine:
      // The scanner's escapes: \' and \\ (a backslash before anything else
      // stands alone).
      if (c == L'\\' && (p[1] == L'\'' || p[1] == L'\\')) return p + 2;
      if (c == L'\'' && p[1] == L'\'') return p + 2;
      if (c == L'\'') *pe = eLieu::Code;
      return p + 1;
    case eLieu::Guillemet:
      if (c == L'"' && p[1] == L'"') return p + 2;
      if (c == L'"') *pe = eLieu::Code;
      return p + 1;
    case eLieu::Crochet:
      if (c == L']') *pe = eLieu::Code;
      return p + 1;
    case eLieu::Commentaire:
      // A line feed alone ends the comment; a carriage return does not.
      if (c == L'\n') *pe = eLieu::Code;
      return p + 1;
  }
  return p + 1;
}

// The name of the mark from pDebut ("{") to pFin ("}"), blanks cut.
std::wstring sNomMarque(const wchar_t* pDebut, const wchar_t* pFin) {
  // "{ id }" gives "id", and a mark of blanks gives an empty name, which the callers treat as no
  // parameter. Tabs are kept.
  const wchar_t* p = pDebut + 1;
  const wchar_t* q = pFin;
  while (p < q && *p == L' ') ++p;
  while (q > p && q[-1] == L' ') --q;
  return std::wstring(p, q);
}

}  // namespace

// ---- Lifetime and simple operations.

void CSqlSauve::Release() {
  // The acquire-release order makes the writes done by other holders before their release visible
  // to the thread that deletes.
  if (m_nRefs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// m_sSource is left as it is: a caller that wants it gone must empty it too, as the failure path
// of xDeserialiseBuffer does.
void CSqlSauve::Reset() {
  m_sCourant.Vide();
  m_tabParams.clear();
  m_bParcoursDynamique = m_bSansCorrectionQB = m_bUnicodeLiteral = false;
}

template <class F>
bool CSqlSauve::__bProtege(F&& fn) {
  // The previous error is dropped first, so after a success m_clErreur is empty. An exception that
  // is neither a CXError nor bad_alloc gives false with no error recorded.
  m_clErreur.RAZ();
  try {
    fn();
    return true;
  } catch (CXError& e) {
    m_clErreur.LightCopy(&e);
  } catch (const std::bad_alloc&) {
    m_clErreur.RAZ();
    m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
  } catch (...) {
  }
  return false;
}

const wchar_t* CSqlSauve::pszGetRequeteSQL() { return m_sCourant.pszGet(); }

// The parameter list is not touched, so parameters of an earlier text stay until Reset.
bool CSqlSauve::bAddSQLString(const wchar_t* pszTexte) {
  return __bProtege([&] {
    Affecte(m_sSource, pszTexte);
    m_sCourant = m_sSource;
  });
}

bool CSqlSauve::bAddParameter(const wchar_t* pszNom, unsigned int nValeur) {
  // Refused before __bProtege, hence without changing m_clErreur. Duplicate names are not looked
  // for: the direct replacement uses the first one that matches.
  if (pszNom == nullptr || *pszNom == 0) return false;
  return __bProtege([&] {
    _stNOMPARAM st;
    Affecte(st.sNom, pszNom);
    st.nValeur = nValeur;
    m_tabParams.push_back(std::move(st));
  });
}

// Asking for a name can change the list: index 5 on two parameters leaves six, the new ones
// unnamed, and bFillSvgBuffer would save all six. The returned pointer belongs to the list and may
// not survive its next growth.
const wchar_t* CSqlSauve::pszGetParamName(int nIndice) {
  if (nIndice < 0) return L"";
  if (static_cast<std::size_t>(nIndice) >= m_tabParams.size()) {
    // The list grows to the index as the common array does, within reason.
    if (nIndice < kMAX_EXTENSION) {
      try {
        m_tabParams.resize(static_cast<std::size_t>(nIndice) + 1);
      } catch (const std::bad_alloc&) {
      }
    }
    return L"";
  }
  return m_tabParams[static_cast<std::size_t>(nIndice)].sNom.pszGet();
}

// ---- The buffer.

u32 CSqlSauve::nSomme(const u8* p, std::size_t n) {
  // Whole 4-byte words are added, then the remaining bytes one by one, modulo 2^32. On a
  // little-endian machine 01 00 00 00 02 00 00 00 03 gives 1 + 2 + 3 = 6. Saving and loading must
  // compute it alike.
  u32 nSomme = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    u32 v = 0;
    std::memcpy(&v, p + i, 4);
    nSomme += v;
  }
  for (; i < n; ++i) nSomme += p[i];
  return nSomme;
}

// Read at each call by both saving and loading, so a buffer must be loaded under the setting it
// was saved with. A variable that is unset, empty or converts to an empty text falls back on the
// built-in value.
CXYString<wchar_t> CSqlSauve::s_sMotDePasse() {
  const char* psz = std::getenv(kVARIABLE_MOT_DE_PASSE);
  if (psz != nullptr && *psz != 0) {
    CXYString<wchar_t> s = UTF8_To_CWString(psz);
    if (s.nGetLongueur() > 0) return s;
  }
  return CXYString<wchar_t>(kMOT_DE_PASSE_INTEGRE);
}

bool CSqlSauve::bFillSvgBuffer(CSimpleBuffer* pclSortie) {
  return __bProtege([&] {
    // Thrown inside the protected function, so a null output ends as false with the error in
    // m_clErreur.
    if (pclSortie == nullptr) xThrowErrorSQL(kFAMILLE, 3, ERRSQL_INTERNE, __pszNom());
    CEcrivain cl;
    cl.U32(kVERSION_3);
    cl.U32(0);  // the checksum, below
    // The outer section holds a number, the source text, the parameter count, one section per
    // parameter and the options section. xDeserialiseBuffer reads them in this order.
    const std::size_t nExterne = cl.nOuvreSection();
    cl.U32(1);
    cl.TexteUTF8(m_sSource.pszGet());
    cl.U32(static_cast<u32>(m_tabParams.size()));
    for (const _stNOMPARAM& st : m_tabParams) {
      const std::size_t n = cl.nOuvreSection();
      cl.TexteUTF8(st.sNom.pszGet());
      cl.U32(st.nValeur);
      cl.FermeSection(n);
    }
    const std::size_t nOptions = cl.nOuvreSection();
    cl.U8(m_bParcoursDynamique ? 1 : 0);
    cl.U8(m_bSansCorrectionQB ? 1 : 0);
    cl.U8(m_bUnicodeLiteral ? 1 : 0);
    cl.FermeSection(nOptions);
    cl.FermeSection(nExterne);
    std::vector<u8>& tab = cl.tab();
    // Computed after every section is closed, because FermeSection still changes bytes of the
    // body. The version and the checksum itself are not covered.
    const u32 nCle = nSomme(tab.data() + kOFFSET_CORPS, tab.size() - kOFFSET_CORPS);
    std::memcpy(tab.data() + kOFFSET_SOMME, &nCle, 4);

    const CXYString<wchar_t> sMotDePasse = s_sMotDePasse();
    CVJBuffer clBuffer(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, kPAS, sMotDePasse.pszGet());
    // The start of the buffer must stay uncoded: the loader reads the version from the raw input
    // before it decodes anything.
    clBuffer.DefineFirstCodedByte(kPREMIER_CODE);
    clBuffer.SetAll(tab.data(), static_cast<unsigned long>(tab.size()));
    clBuffer.__CodeBuffer();
    pclSortie->CopyBuffer(clBuffer.pGetBuffer(), static_cast<unsigned long>(clBuffer.dwGetSize()));
  });
}

void CSqlSauve::xDeserialiseBuffer(const wchar_t* pszNom, CSimpleBuffer* pclEntree) {
  // The source text is not cleared here; it is replaced on success and emptied in the handler
  // below.
  Reset();
  Affecte(m_sNom, pszNom);
  const wchar_t* pszN = __pszNom();
  try {
    const u8* pEntree = pclEntree != nullptr ? static_cast<const u8*>(pclEntree->pGetData()) : nullptr;
    const std::size_t nEntree = pclEntree != nullptr ? pclEntree->nGetSize() : 0;
    // An absent input, or one shorter than 4 bytes, leaves 0 here and goes through the same
    // version test.
    u32 nVersion = 0;
    if (pEntree != nullptr && nEntree >= 4) std::memcpy(&nVersion, pEntree, 4);
    if (nVersion != kVERSION_1 && nVersion != kVERSION_2 && nVersion != kVERSION_3) {
      xThrowErrorSQL(kFAMILLE, kREF_VERSION, ERRSQL_VERSION_SAUVE, pszN);
    }
    if (nEntree > CVJBuffer::kTAILLE_MAX) xThrowErrorSQL(kFAMILLE, kREF_SOMME, ERRSQL_SAUVE_ENDOMMAGE, pszN);
    const CXYString<wchar_t> sMotDePasse = s_sMotDePasse();
    CVJBuffer clBuffer(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, kPAS, sMotDePasse.pszGet());
    clBuffer.DefineFirstCodedByte(kPREMIER_CODE);
    clBuffer.SetCodedData(pEntree, static_cast<unsigned long>(nEntree));
    CVJBuffer clPlain;
    try {
      // A decoding error is replaced by this class's own, which names the query; exceptions of
      // other types go through unchanged.
      clBuffer.GetAll(&clPlain);
    } catch (const CXError&) {
      xThrowErrorSQL(kFAMILLE, kREF_SOMME, ERRSQL_SAUVE_ENDOMMAGE, pszN);
    }
    const u8* p = clPlain.pGetBuffer();
    const std::size_t n = clPlain.dwGetSize();
    u32 nStockee = 0;
    // This test comes before the checksum because n - kOFFSET_CORPS is unsigned and would wrap on
    // a shorter content.
    if (p == nullptr || n < kOFFSET_CORPS) xThrowErrorSQL(kFAMILLE, kREF_SOMME, ERRSQL_SAUVE_ENDOMMAGE, pszN);
    std::memcpy(&nStockee, p + kOFFSET_SOMME, 4);
    if (nSomme(p + kOFFSET_CORPS, n - kOFFSET_CORPS) != nStockee) {
      xThrowErrorSQL(kFAMILLE, kREF_SOMME, ERRSQL_SAUVE_ENDOMMAGE, pszN);
    }

    CLecteur cl(p, n, pszN);
    cl.Positionne(kOFFSET_CORPS);
    // Everything is read into locals first, so a refusal halfway leaves no mix of old and new
    // members.
    CXYString<wchar_t> sTexte;
    std::vector<_stNOMPARAM> tab;
    bool abOptions[3] = {false, false, false};
    if (nVersion == kVERSION_3) {
      std::size_t nFinExterne = 0;
      CLecteur clExterne = cl.xSection(&nFinExterne);
      // The number bFillSvgBuffer writes as 1; it is read only to step over it.
      clExterne.xU32();
      sTexte = clExterne.xTexte(static_cast<int>(kCodePageUTF8));
      // The 9 bytes are 4 for the section length, 1 for the terminator of an empty name and 4 for
      // the value. The check also bounds the memory reserved below.
      const u32 nNombre = clExterne.xU32();
      // Each parameter takes at least 9 bytes: no count beyond what remains.
      if (nNombre > clExterne.nReste() / 9) clExterne.xEndommage();
      tab.reserve(nNombre);
      for (u32 i = 0; i < nNombre; ++i) {
        std::size_t nFin = 0;
        CLecteur clParam = clExterne.xSection(&nFin);
        _stNOMPARAM st;
        st.sNom = clParam.xTexte(static_cast<int>(kCodePageUTF8));
        st.nValeur = clParam.xU32();
        tab.push_back(std::move(st));
        // Moves to the declared end, so bytes a section holds beyond the known fields are skipped.
        clExterne.Positionne(nFin);
      }
      std::size_t nFinOptions = 0;
      CLecteur clOptions = clExterne.xSection(&nFinOptions);
      // A shorter options section is accepted: flags it lacks stay false. Only the value 1 counts
      // as true here.
      for (bool& b : abOptions) {
        if (clOptions.nReste() > 0) b = clOptions.xU8() == 1;
      }
    } else {
      // The two older versions have no sections: the fields follow one another, in Windows-1252
      // for the first and UTF-8 for the second.
      const int nCodePage = static_cast<int>(nVersion == kVERSION_1 ? kCodePageWindows1252 : kCodePageUTF8);
      sTexte = cl.xTexte(nCodePage);
      const u32 nNombre = cl.xU32();
      // Here a parameter takes at least 5 bytes, 1 for the terminator and 4 for the value.
      if (nNombre > cl.nReste() / 5) cl.xEndommage();
      tab.reserve(nNombre);
      for (u32 i = 0; i < nNombre; ++i) {
        _stNOMPARAM st;
        st.sNom = cl.xTexte(nCodePage);
        st.nValeur = cl.xU32();
        tab.push_back(std::move(st));
      }
      // Version 1 stores a flag in 4 bytes, version 2 in one, and any nonzero value is true. A
      // content that ends before a flag leaves it false; the third option does not exist in these
      // versions and stays false.
      const std::size_t nLargeur = nVersion == kVERSION_1 ? 4 : 1;
      for (int i = 0; i < 2; ++i) {
        if (cl.nReste() == 0) break;
        if (cl.nReste() < nLargeur) cl.xEndommage();
        abOptions[i] = nLargeur == 4 ? cl.xU32() != 0 : cl.xU8() != 0;
      }
    }
    m_sSource = sTexte;
    m_sCourant = m_sSource;
    m_tabParams = std::move(tab);
    m_bParcoursDynamique = abOptions[0];
    m_bSansCorrectionQB = abOptions[1];
    m_bUnicodeLiteral = abOptions[2];
  } catch (...) {
    // A refused buffer leaves nothing of itself, nor of the text before.
    Reset();
    m_sSource.Vide();
    throw;
  }
}

bool CSqlSauve::bIsVersionVJR17(CSimpleBuffer* pclEntree) {
  if (pclEntree == nullptr || pclEntree->pGetData() == nullptr || pclEntree->nGetSize() < 4) return false;
  u32 nVersion = 0;
  std::memcpy(&nVersion, pclEntree->pGetData(), 4);
  // Tells a later version from the first without decoding. A number xDeserialiseBuffer does not
  // know also answers true if it is greater, so this does not promise that the buffer loads.
  return nVersion > kVERSION_1;
}

// ---- Parameters.

void CSqlSauve::xInitialiseParametresParRecherche() {
  // Adds to the existing list, with the place of the mark's "{" as its value: "a={x} or b={ x }"
  // adds x once, with 2. Marks inside strings and comments count as well, as they do in
  // s_sRemplaceMarques.
  const wchar_t* pszTexte = pszGetSource();
  for (const wchar_t* p = std::wcschr(pszTexte, L'{'); p != nullptr; p = std::wcschr(p + 1, L'{')) {
    const wchar_t* pFin = std::wcschr(p + 1, L'}');
    if (pFin == nullptr) break;
    const std::wstring sNom = sNomMarque(p, pFin);
    // A mark without a name names no parameter.
    if (sNom.empty()) continue;
    bool bConnu = false;
    for (const _stNOMPARAM& st : m_tabParams) {
      if (STR_nCompareW(st.sNom.pszGet(), sNom.c_str(), STRCMP_STANDARD) == 0) {
        bConnu = true;
        break;
      }
    }
    if (bConnu) continue;
    _stNOMPARAM st;
    Affecte(st.sNom, sNom.c_str());
    st.nValeur = static_cast<u32>(p - pszTexte);
    m_tabParams.push_back(std::move(st));
  }
}

// Walks the text once while following the lexical place, so each value is written in the form its
// place needs. An inserted value is not scanned again: braces in it are plain text, and it does
// not alter the place.
CXYString<wchar_t> CSqlSauve::s_sRemplaceMarques(const wchar_t* pszTexte,
                                                 const std::function<CAny*(const wchar_t*)>& fValeur) {
  std::wstring s;
  eLieu e = eLieu::Code;
  const wchar_t* p = pszTexte != nullptr ? pszTexte : L"";
  while (*p != 0) {
    if (*p == L'{') {
      const wchar_t* pFin = std::wcschr(p + 1, L'}');
      // Without a "}" further on no mark can follow, so the rest is copied as it stands.
      if (pFin == nullptr) {
        s.append(p);
        break;
      }
      const std::wstring sNom = sNomMarque(p, pFin);
      CAny* pclValeur = sNom.empty() ? nullptr : fValeur(sNom.c_str());
      if (pclValeur != nullptr) {
        AjouteValeur(&s, pclValeur, e);
        p = pFin + 1;
        continue;
      }
      // No value: the mark stays, and the search goes on after its "{".
      s.push_back(*p++);
      continue;
    }
    const wchar_t* q = pszAvance(p, &e);
    s.append(p, q);
    p = q;
  }
  CXYString<wchar_t> sResultat;
  Affecte(sResultat, s.c_str(), static_cast<int>(s.size()));
  return sResultat;
}

// Values are matched by rank: the value i belongs to the parameter i of the list. A name not in
// the list, or whose rank has no value, leaves its mark in the text.
void CSqlSauve::__RemplacementDirect(unsigned int nNbValeur, CAny* pclValeurs) {
  m_sCourant = s_sRemplaceMarques(pszGetSource(), [&](const wchar_t* pszNom) -> CAny* {
    for (std::size_t i = 0; i < m_tabParams.size(); ++i) {
      if (STR_nCompareW(m_tabParams[i].sNom.pszGet(), pszNom, STRCMP_STANDARD) == 0) {
        return i < nNbValeur && pclValeurs != nullptr ? &pclValeurs[i] : nullptr;
      }
    }
    return nullptr;
  });
}

bool CSqlSauve::gxbRemplaceParRemplacementDirect(CXYString<wchar_t>& sTexte, INAQueryParametersValue* piValeurs) {
  // Without values the text stays as it is, and that counts as success. Running out of memory also
  // leaves it unchanged, since it is assigned last; other exceptions reach the caller.
  if (piValeurs == nullptr) return true;
  try {
    CXYString<wchar_t> s = s_sRemplaceMarques(
        sTexte.pszGet(), [&](const wchar_t* pszNom) { return piValeurs->vpclGetParameterValueAndSetKnown(pszNom); });
    sTexte = s;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Parses m_sSource, binds the statement, puts the values in its tree and writes the tree back as
// SQL. Without a binder, or when parsing or binding fails and bRepli is set, the text is edited
// directly instead.
void CSqlSauve::__xRemplace(ITableManager* piTables, IGlobalAnalyse* piAnalyse, bool bAvecBinder,
                            unsigned int nNbValeur, CAny* pclValeurs, bool bRepli) {
  if (!bAvecBinder) {
    __RemplacementDirect(nNbValeur, pclValeurs);
    return;
  }
  CParameterValueSet clValeurs;
  // Stops at the shorter of the two lists; a null array gives an empty set.
  for (std::size_t i = 0; i < m_tabParams.size() && i < nNbValeur && pclValeurs != nullptr; ++i) {
    clValeurs.Fixe(m_tabParams[i].sNom.pszGet(), pclValeurs[i]);
  }
  CSqlErreur clGestion;
  std::unique_ptr<CCorrecteurSql> pclBinder;
  // Both binders get option bit 2, but the execution binder also loses bit 1: options of 5 become
  // 7 for the edit binder and 6 for the other.
  if (piAnalyse != nullptr) {
    pclBinder = std::make_unique<CCorrecteurSqlQBEdit>(&clGestion, piAnalyse);
    pclBinder->SetOptions(static_cast<u8>(pclBinder->byGetOptions() | 2));
  } else {
    pclBinder = std::make_unique<CCorrecteurSqlQBExec>(&clGestion, piTables);
    pclBinder->SetOptions(static_cast<u8>((pclBinder->byGetOptions() & ~3) | 2));
  }
  CParserSqlEdition clParser(m_sSource, m_bUnicodeLiteral ? 1 : 0, nullptr, &clGestion);
  const bool bParse = SectionCritique_bParse(&clParser);
  CCommandeSql* pclRequete = bParse ? clParser.pclGetRequete(0) : nullptr;
  // Declared after the parser, so its reference is dropped before the parser is destroyed, on the
  // throwing paths too.
  struct STTenue {
    CCommandeSql* pcl;
    ~STTenue() {
      if (pcl != nullptr) pcl->dwRelease();
    }
  } stTenue{nullptr};
  bool bVerifie = false;
  if (pclRequete != nullptr) {
    pclRequete->dwAddRef();
    stTenue.pcl = pclRequete;
    pclRequete->vSetTableManager(piTables);
    bVerifie = pclRequete->bVerification(pclBinder.get());
  }
  if (!bVerifie) {
    if (bRepli) {
      __RemplacementDirect(nNbValeur, pclValeurs);
      return;
    }
    xThrowErrorSQLDetail(clGestion.pszGetMessage(), [&] {
      xThrowErrorSQL(pszGetSource(), 1, &clGestion, kFAMILLE, kREF_ANALYSE, ERRSQL_INTERNE, __pszNom());
    });
  }
  // The fallback does not apply from here on: a tree that refuses the values puts the source back
  // as current text and throws, whatever bRepli says.
  if (!pclRequete->bRemplaceParamArbre(clValeurs, &clGestion)) {
    m_sCourant = m_sSource;
    xThrowErrorSQLDetail(clGestion.pszGetMessage(),
                         [&] { xThrowErrorSQL(&clGestion, kFAMILLE, kREF_ARBRE, ERRSQL_INTERNE, __pszNom()); });
  }
  CXYString<wchar_t> sTexte;
  // If the tree cannot be written as SQL, the source is kept with its marks in place.
  m_sCourant = pclRequete->bGetSQL(&sTexte, 0) ? sTexte : m_sSource;
}

// A null table manager selects the direct replacement. Errors are thrown to the caller, who also
// decides on the fallback.
void CSqlSauve::xRemplaceValParam(ITableManager* piTables, unsigned int nNbValeur, CAny* pclValeurs, bool bRepli) {
  __xRemplace(piTables, nullptr, piTables != nullptr, nNbValeur, pclValeurs, bRepli);
}

bool CSqlSauve::bRemplaceValParam(ITableManager* piTables, unsigned int nNbValeur, CAny* pclValeurs) {
  // The fallback is on, so a text that does not parse or bind still gets its values directly and
  // gives true. False then stands for what is thrown along the way, such as a refusal by the tree.
  return __bProtege([&] { __xRemplace(piTables, nullptr, piTables != nullptr, nNbValeur, pclValeurs, true); });
}

bool CSqlSauve::bRemplaceValParamEx(IGlobalAnalyse* piAnalyse, unsigned int nNbValeur, CAny* pclValeurs) {
  // The binder is used here without a table manager, the analysis object taking its place.
  return __bProtege([&] { __xRemplace(nullptr, piAnalyse, true, nNbValeur, pclValeurs, true); });
}

}  // namespace vj
