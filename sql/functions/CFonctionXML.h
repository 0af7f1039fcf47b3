// CFonctionXML: ExtractValue(document, path) (kind 130), the text that an
// XPath path selects in an XML document given as text.
//
// The XML work is the XML component's (component 4, its manager
// "GestionnaireXML", object 10, reached through the library shop at the
// first check; include/IGestionnaireXML.h and ICheminXPath.h). A constant
// path is compiled once at the check, and a path that does not compile
// fails the check; a computed path is compiled at each evaluation. The
// result is the selected value as a Unicode text, or the texts of the
// selected nodes joined by one blank (empty texts skipped; no node, the
// empty text); a null document or a null constant path gives null. A text
// that is not a well-formed document, a computed path that does not
// compile and a failed evaluation throw the component's error.
//
// The compiled path keeps no evaluation state, so duplicates and copies
// for other engine contexts share it (and the manager) by counted
// reference; the node itself is evaluated by one thread at a time.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class CXError;
class ICheminXPath;
class IGestionnaireXML;

class CFonctionXML : public COpExpression {
 public:
  static constexpr eOPEXPRESSION kEXTRACTVALUE = 130;

  CFonctionXML(eOPEXPRESSION eOp, COpExpression* pclDocument, COpExpression* pclChemin, ICommandeForOp* piCommande)
      : COpExpression(eOp, pclDocument, pclChemin, piCommande) {}
  CFonctionXML() = default;
  ~CFonctionXML() override;

  ICheminXPath* piGetChemin() const { return m_piChemin; }
  bool bCheminConstant() const { return m_bConstant != 0; }

  CAny* pclGetValeur() override;
  u16 vwGetKLType(CCorrecteurSql* pclCorrecteur) override;
  long nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char) const override { return 8; }
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  bool bEvalue() override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  virtual void vxCopyContext(CContext* pclContexte, CFonctionXML* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  using COpExpression::vxCopyContext;

 private:
  // The manager from the library shop, or null with the error filled.
  bool __bGetGestionnaire(CXError* pclErreur);
  // Compiles the path operand: true for a null path (nothing compiled) or
  // a path that compiles; false with the error filled otherwise.
  bool __bCompileChemin(CXError* pclErreur);
  void __Partage(const CFonctionXML* pclSource);

  IGestionnaireXML* m_piGestionnaire = nullptr;  // one reference
  ICheminXPath* m_piChemin = nullptr;            // one reference
  u8 m_bConstant = 0;
};

}  // namespace vj
