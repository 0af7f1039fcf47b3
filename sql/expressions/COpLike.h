// COpLike: the LIKE node (kind 32): a text tested against a pattern in
// which % stands for any run of characters and _ for any one, with an
// escape character (\ unless ESCAPE gives one) that makes the next
// wildcard, or itself, literal. NOT LIKE sets the node's negation bit. The
// pattern is a text, or a parameter turned into a text when the statement's
// parameters are replaced.
//
// Unless the node is case-sensitive, both the text and the pattern are
// mapped to capitals without accents before they are compared: wide text
// (Unicode items, types 39 and 40) through the Unicode library's manager,
// or the utility library's mapping when there is none; 8-bit text through
// the utility library's mapping. An 8-bit text of a code page whose
// characters may take several bytes (UTF-8, the Asian pages) is matched as
// its characters, as wide text: _ is one character there, not one byte. A
// pattern made of % runs around one plain run is matched as a substring. The
// pattern is prepared once per width, on the first evaluation that needs it.
//
// A NULL text gives a NULL result. A pattern that is still a parameter when
// the node is evaluated (never replaced) is an internal error.
//
// For the local engine the parser marks the patterns an index can serve: a
// text without wildcards (an equality), a text whose only wildcard is a
// trailing % (a prefix range), a plain or positional parameter, a parameter
// followed by %. The rewrite waits for the binding: once the tested value
// is bound, the node gives the comparisons that stand for it only when that
// value is a text key column comparing case and accents as this LIKE does
// (both ignored, or both kept for a case-sensitive LIKE, punctuation kept);
// elsewhere = and < would not find the rows LIKE finds, and the node stays.
//
// Threads: as every node; the prepared patterns are made lazily, one thread
// per tree.
#pragma once

#include <string>

#include "sql/expressions/COpExpression.h"

namespace vj {

class COpLitteral;

class COpLike : public COpExpression {
 public:
  // The answers of the recursive match.
  enum eMATCH : int { kMATCH = 0, kMISMATCH = 1, kABORT = 2 };
  // The form an index can serve, marked by the parser: none, the equality
  // with the pattern's fixed text (or the parameter), the range of the
  // texts beginning with it (or with the parameter's value).
  enum eFORME : u8 { kFORME_AUCUNE = 0, kFORME_EGALITE = 1, kFORME_PREFIXE = 2 };

  COpLike(COpExpression* pclTeste, bool bLike, const wchar_t* pszFormat, ICommandeForOp* piCommande,
          bool bCaseSensitive, eOPEXPRESSION eSpecial);
  COpLike(COpExpression* pclTeste, bool bLike, const wchar_t* pszFormat, wchar_t cEscape, ICommandeForOp* piCommande,
          bool bCaseSensitive, eOPEXPRESSION eSpecial);
  COpLike(COpExpression* pclTeste, bool bLike, COpExpression* pclFormat, ICommandeForOp* piCommande,
          bool bCaseSensitive, eOPEXPRESSION eSpecial);
  COpLike(COpExpression* pclTeste, bool bLike, COpExpression* pclFormat, wchar_t cEscape, ICommandeForOp* piCommande,
          bool bCaseSensitive, eOPEXPRESSION eSpecial);
  COpLike();
  ~COpLike() override;

  void SetPositionFormat(CInfoToken* pcl) override;
  void SetPositionEscape(CInfoToken* pcl) override { m_clPositionEscape.CopieSimple(pcl); }
  const COpExpression* vpclGetOperande(unsigned int& n) const override;
  COpExpression** vppclGetOperande(unsigned int& n) override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  bool operator==(const COpExpression& other) const override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  void Evalue(CAny* pclResultat) override;
  bool bEvalue() override;
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bFlag) override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;

  // The pattern text; null while the pattern is an expression.
  virtual const wchar_t* pszLikeFormat() const { return m_bAFormat ? m_sFormat.c_str() : nullptr; }
  virtual COpLitteral* pclLikeFormatExpression() const;
  virtual COpExpression* pclGetLikeExpression() const { return m_pclFormatExpression; }
  virtual bool bCaseSensitive() const { return m_bCaseSensitive; }
  virtual eOPEXPRESSION eGetLikeSpecial() const { return m_eSpecial; }
  using COpExpression::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, COpLike* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

  // The form an index can serve and, for a text pattern, its fixed text as
  // the comparisons' literal (an ANSI or a Unicode string).
  void SetFormeIndexable(eFORME e, const CAny* pclFixe);
  eFORME eGetFormeIndexable() const { return m_eForme; }
  const CAny& clGetTexteFixe() const { return m_clFixe; }
  // Once the tested value is bound: the bound comparisons that stand for
  // the node (one reference for the slot) when its form and the tested
  // column allow it, else the node stays (*ppclRemplacant null). False when
  // binding the comparisons raised an error.
  bool vbApresLiaison(CCorrecteurSql* pclCorrecteur, signed char bFlag, COpExpression** ppclRemplacant) override;
  // Whether a column of that key type compares text as a LIKE of that
  // case option does: a key, case and accents ignored both (or kept both
  // when case-sensitive), punctuation kept.
  static bool s_bCleCommeLike(u16 wTypeCle, bool bCaseSensitive);

  wchar_t cGetEscape() const { return m_cEscape; }
  // The place of the ESCAPE character in the SQL text (zero without one).
  const CInfoToken& clGetPositionEscape() const { return m_clPositionEscape; }
  bool bEscapeDonne() const { return m_bEscapeDonne; }

  // The pattern that the text written between its quotes means, for the
  // escape character e. With the backslash as escape (no ESCAPE clause,
  // or ESCAPE '\\'), the text as written, a doubled quote or a backslash
  // before a quote made one quote: its other backslashes are the pattern's
  // escapes. With another escape character, the text read as any string
  // of the statements reads (two backslashes are one, then a doubled
  // quote or a backslash before a quote is one quote): a backslash is a
  // character of the pattern, written twice where a quote could follow,
  // as a parameter's value puts it in.
  static std::wstring s_sMotifDuTexte(const std::wstring& sEntreQuotes, wchar_t e);

  // ---- The matching itself, for the node and its checks.
  // The recursive match of the text [t, tFin) against the pattern [p, pFin)
  // with the escape character e.
  template <typename T>
  static eMATCH s_eMatch(const T* t, const T* tFin, const T* p, const T* pFin, T e);
  // Whether the pattern (quotes already collapsed) is a contains pattern:
  // % runs around one run with no unescaped % or _; the needle, its escapes
  // removed, when psAiguille is given.
  template <typename T>
  static bool s_bMotifContient(const std::basic_string<T>& sMotif, T e, std::basic_string<T>* psAiguille);

 private:
  void __InitFormat(const wchar_t* pszFormat);
  // "ESCAPE '<the escape character>'" as the statements read it back.
  void __EcritEscape(CXYString<wchar_t>* pclSortie) const;
  // The text mapped to capitals without accents.
  static std::wstring __sMappe(const std::wstring& s);
  static std::string __sMappe(const std::string& s);
  // A pattern mapped as the texts it meets, its escapes kept where they
  // stand: each run of ordinary characters mapped, wildcards and escaped
  // wildcards as they are, a mapped character equal to the escape doubled.
  template <typename T>
  static std::basic_string<T> __sMappeMotif(const std::basic_string<T>& s, T e);
  template <typename T>
  bool __bPrepare(std::basic_string<T>* psMotif, T* pcEscape, bool* pbContient);
  template <typename T>
  bool __bCorrespond(const std::basic_string<T>& sTexte, const std::basic_string<T>& sMotif, T cEscape,
                     bool bContient) const;

  bool m_bAFormat = false;
  std::wstring m_sFormat;
  // The pattern came from a NULL value: every result is NULL.
  bool m_bMotifNull = false;
  wchar_t m_cEscape = L'\\';
  bool m_bEscapeDonne = false;
  bool m_bCaseSensitive = false;
  COpExpression* m_pclFormatExpression = nullptr;
  // The pattern literal (a COpLitteral), kept as an operand slot.
  COpExpression* m_pclFormatLitteral = nullptr;
  // The prepared patterns of each width, their escape character as mapped,
  // and the contains shortcut of each.
  bool m_bPrepare8 = false;
  bool m_bContient8 = false;
  char m_cEscape8 = '\\';
  std::string m_sMotif8;
  bool m_bPrepareW = false;
  bool m_bContientW = false;
  wchar_t m_cEscapeW = L'\\';
  std::wstring m_sMotifW;
  eOPEXPRESSION m_eSpecial = op::kLIKE;
  CInfoToken m_clPositionEscape;
  eFORME m_eForme = kFORME_AUCUNE;
  CAny m_clFixe;
};

}  // namespace vj
