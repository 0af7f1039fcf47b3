// CFonctionToChar: TO_CHAR(value [, format model [, NLS parameters]]), a
// number or a date-time written as text by a format model.
//
// The check compiles the model text into one of two models, a number model
// (kind 143, CNumberParsing) or a date model (kind 144, CDateParsing),
// chosen by the value's language type (a text value tries the number model
// first), then reads the NLS text and fetches what the model needs of the
// locale: the localized symbols of the Unicode library (month and day names,
// eras, spelled-out numbers), the separators and the currencies. Without the
// Unicode library the English names, ".", ",", "$" and "USD" are used.
//
// Errors of the check (raised through the binder at the node's first token):
// 56 a format or NLS operand that is not constant, 58 a model that does not
// parse for the value's type, 59 a bad NLS text or an unknown language or
// country that the model needs. When an operand is a parameter the check
// builds nothing: the first evaluation builds the model from the values the
// parameters then have, and throws 58 or 59 as the check would have raised
// them.
//
// The declared size counts every character a result can have (separators,
// currencies with their padding, the digits V adds, the blank of SYYYY), so
// a result always fits its column. Evaluation never gives null: a value that
// does not fit the model gives "#" characters.
//
// Threads: evaluation only reads the model, the separators and the symbols,
// except the first evaluation of a node whose check was deferred; the
// symbols are shared by counted reference with duplicates and context
// copies.
#pragma once

#include <cstddef>
#include <string>

#include "sql/expressions/COpExpression.h"
#include "util/strings/CXYString.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

class ILocalizedSymbols;

class CFonctionToChar : public COpExpression {
 public:
  static constexpr eOPEXPRESSION kTO_CHAR_NOMBRE = 143;
  static constexpr eOPEXPRESSION kTO_CHAR_DATE = 144;
  // The SQL error entries of the check.
  static constexpr int kERREUR_NON_CONSTANT = 56;
  static constexpr int kERREUR_MODELE = 58;
  static constexpr int kERREUR_NLS = 59;

  // The case of a Roman numeral or a name.
  enum eFORMATCASE : int { FC_MAJUSCULE = 0, FC_MINUSCULE = 1, FC_PREMIERE_MAJUSCULE = 2 };

  // The compiled number model: one heap block, the group pattern (the
  // integer part of the model, characters 0, 9, "," and g, last character
  // first) stored after the fixed fields.
  struct CNumberParsing {
    u32 nDecimal : 3;            // 0 none, 1 ".", 2 D, 3 C, 4 L, 5 U in the decimal position
    u32 nSigne : 3;              // 0 none, 1 MI end, 2 MI start, 3 PR, 4 S end, 5 S start
    u32 nMonnaie : 3;            // 0 none, 1 C start, 2 U start, 3 L start, 4 C end, 5 U end, 6 L end
    u32 bBlancSiZero : 1;        // B
    u32 bScientifique : 1;       // EEEE
    u32 bScientifiqueZero : 1;   // the integer part of a scientific model begins with 0
    u32 bHexa : 1;               // X
    u32 bHexaMinuscule : 1;      // a lower-case x in the model
    u32 bRomain : 1;             // RN
    u32 bRomainMinuscule : 1;    // rn
    u32 bFM : 1;                 // FM
    u32 bDollar : 1;             // $
    u8 bUnicode;                 // never set by the parser: number results are 8-bit texts
    u32 nPuissance10;            // 9s after V
    u32 nMinDecimales;
    u32 nMaxDecimales;
    u32 nMinEntiers;
    u32 nEntiers;
    CXYString<wchar_t> sMonnaieLocale;  // L and U
    CXYString<wchar_t> sMonnaieISO;     // C
    char szGroupes[1];                  // zero-terminated, variable length

    // A new model, every field 0, room for a group pattern of nGroupes
    // characters. Freed by s_Libere.
    static CNumberParsing* s_pclCree(std::size_t nGroupes);
    static void s_Libere(CNumberParsing* pcl);
    CNumberParsing* pclDuplique() const;
  };

  // The compiled date model: one heap block, the elements then the data
  // area (a byte of precision for each FF, the 32-bit characters of each
  // text element and a 32-bit 0), in element order.
  struct CDateParsing {
    struct CFormatDate {
      u16 nCode : 6;     // the element (0 to 39)
      u16 nCasse : 2;    // eFORMATCASE
      u16 nSuffixe : 4;  // 0 none, 1 TH, 3 SP, 5 SPTH
    };
    u32 nTailleDonnees;  // bytes of the elements and the data area
    u32 nElements;
    u8 bUnicode;
    u8 bFM;
    u8 nJourMax;
    u8 nJourAbregeMax;
    u8 nMoisMax;
    u8 nMoisAbregeMax;
    // The elements follow (2 bytes each), then the data area.

    static CDateParsing* s_pclCree(u32 nElements, u32 nDonnees);
    static void s_Libere(CDateParsing* pcl);
    CDateParsing* pclDuplique() const;
    CFormatDate* pElements() { return reinterpret_cast<CFormatDate*>(this + 1); }
    const CFormatDate* pElements() const { return reinterpret_cast<const CFormatDate*>(this + 1); }
    const unsigned char* pDonnees() const {
      return reinterpret_cast<const unsigned char*>(pElements() + nElements);
    }
    unsigned char* pDonnees() { return reinterpret_cast<unsigned char*>(pElements() + nElements); }
  };
  static_assert(sizeof(CDateParsing::CFormatDate) == 2);
  static_assert(sizeof(CDateParsing) == 16);

  // The parser's builder: kind 143 over the value and the format; the NLS
  // operand takes one reference.
  CFonctionToChar(COpExpression* pclValeur, COpExpression* pclFormat, COpExpression* pclNLS,
                  ICommandeForOp* piCommande);
  CFonctionToChar() = default;
  ~CFonctionToChar() override;

  COpExpression* pclGetNLS() const { return m_pclNLS; }
  const CNumberParsing* pclGetModeleNombre() const { return m_eOp == kTO_CHAR_NOMBRE ? m_pclNombre : nullptr; }
  const CDateParsing* pclGetModeleDate() const { return m_eOp == kTO_CHAR_DATE ? m_pclDate : nullptr; }
  bool bAModele() const { return m_pclNombre != nullptr || m_pclDate != nullptr; }
  wchar_t cGetSeparateurDecimal() const { return m_cDecimal; }
  wchar_t cGetSeparateurGroupe() const { return m_cGroupe; }
  ILocalizedSymbols* piGetSymboles() const { return m_piSymboles; }

  CAny* pclGetValeur() override;
  u16 vwGetKLType(CCorrecteurSql* pclCorrecteur) override;
  COpExpression** vppclGetOperande(unsigned int& n) override;
  const COpExpression* vpclGetOperande(unsigned int& n) const override;
  long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces,
                          signed char bTerminateur) const override;
  void InitializeIntegerAndDecimalPart(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override {}
  bool operator==(const COpExpression& other) const override;
  u16 wGetTypeCle() const override { return 0; }
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  bool bEvalue() override;
  bool vbTypeDynamique() const override { return false; }
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bFlag) override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  virtual void vxCopyContext(CContext* pclContexte, CFonctionToChar* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  using COpExpression::vxCopyContext;

  // The whole formatting of a value with the number model, and of a
  // date-time with the date model. REQUIRES: the model of that kind.
  std::wstring __FormatNumber(CAny& clValeur, bool& bVide) const;
  std::wstring __FormatDate(const CDateTimeBase& clDate) const;

  // Roman numerals of 1 to 3999 in a case; 15 "#" otherwise.
  static std::wstring __IntegerToRoman(long long n, eFORMATCASE eCasse);

 private:
  // ---- The check.
  bool __bVerifieFormat(CCorrecteurSql* pclCorrecteur, u16 wTypeValeur);
  bool __bVerifieNLS(CCorrecteurSql* pclCorrecteur);
  bool __bParseFormatNumber(const CXYString<wchar_t>& sModele);
  bool __bParseFormatDate(const CXYString<wchar_t>& sModele);
  void __DefaultNumberFormat();
  void __DefaultDateFormat();
  // Raises the entry through the binder's error manager, or, without one,
  // keeps it for the evaluation to throw. Always false.
  bool __bLeve(CCorrecteurSql* pclCorrecteur, int nEntree);
  // Builds the model at the first evaluation of a deferred check; throws
  // the error the check would have raised.
  void __xPrepareModele(const CAny& clValeur);
  void __LibereModele();
  void __CopieMemberFrom(const CFonctionToChar* pclSource);
  void __Texte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, CTabValParser* pclValeurs, bool bNorme) const;

  // ---- Number formatting (one family each; bZero tells a zero value).
  std::wstring __FormatNumberDecimal(CAny& clValeur, bool& bZero) const;
  std::wstring __FormatNumberEEEE(CAny& clValeur, bool& bZero) const;
  std::wstring __FormatNumberHexa(CAny& clValeur, bool& bZero) const;
  std::wstring __FormatNumberRoman(CAny& clValeur, bool& bZero) const;
  void __ProcessPower10(std::wstring& s) const;
  void __ProcessDecimalPart(std::wstring& s) const;
  bool __bProcessIntegerPart(std::wstring& s) const;
  void __ProcessDecimalSeparator(std::wstring& s) const;
  void __ProcessGroupement(std::wstring& s, std::size_t nPoint) const;
  void __ProcessLeadingDollar(std::wstring& s) const;
  void __ProcessSign(bool bNegatif, std::wstring& s) const;
  void __FormatPrecisionEEEE(std::wstring& s) const;
  void __FormatNumberCurrency(std::wstring& s) const;

  // ---- Date formatting.
  void __FormatDateInteger(std::wstring& s, const CDateParsing::CFormatDate* pst, int nValeur, int nLargeur,
                           int nRemplissage, int nTroncature) const;
  void __FormatDateInteger(std::wstring& s, const CDateParsing::CFormatDate* pst, int nValeur) const;
  std::wstring __csGetMonth(unsigned int nMois, bool bAbrege, int eCasse) const;
  std::wstring __csGetDayOfWeek(unsigned int nJour, bool bAbrege, int eCasse) const;
  std::wstring __csSpelledOut(int nValeur, int eFormat, int eCasse) const;

  // The model: a number model for kind 143, a date model for kind 144.
  CNumberParsing* m_pclNombre = nullptr;
  CDateParsing* m_pclDate = nullptr;
  COpExpression* m_pclNLS = nullptr;
  wchar_t m_cDecimal = L'.';
  wchar_t m_cGroupe = L',';
  ILocalizedSymbols* m_piSymboles = nullptr;
  int m_nErreurDifferee = 0;  // the entry a check without binder raised
};

// One NLS parameter read from the NLS text: bTrouve set and the value given
// when the name is present (first occurrence, case ignored); false when its
// text is invalid (no "=", an unterminated quote).
bool __bNLSValue(const CXYString<wchar_t>& sTexte, const wchar_t* pszNom, bool& bTrouve, CXYString<wchar_t>& sValeur);

// The value as an unsigned integer for the hexadecimal and Roman models;
// the error set for a negative value, a text that is not a whole number, or
// a real that does not fit 64 bits.
unsigned long long nAnyToUnsignedInteger(CAny& clValeur, bool* pbErreur);

}  // namespace vj
