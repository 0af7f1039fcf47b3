// The grammar's builders of SQL types and of the column, index and type
// descriptions of the definition statements. Each new object joins the
// parser's object list until its statement adopts it; every builder
// tolerates the null a refusing builder returned before it.
#include "sql/manager/CSQLType.h"
#include "sql/parser/CParserSql.h"
#include "sql/statements/CColonneDesc.h"

namespace vj {

CSQLType* CParserSql::Type(int eType, int nTaille, int nEchelle) {
  auto* pcl = new CSQLType(eType, nTaille, nEchelle);
  ZObject_OUT(pcl);
  return pcl;
}

// Frees the type on both paths once the description is built from it, so the caller must use the
// returned pointer and never pclType again. A null type passes through as null.
CColonneDesc* CParserSql::GetColumnDesc(CSQLType* pclType) {
  if (pclType == nullptr) return nullptr;
  auto* pcl = new CColonneDesc(*pclType);
  delete pclType;
  // Without the engine's item description there is nothing to describe
  // the column in.
  if (pcl->piGetItem() == nullptr) {
    // The refused description is deleted before ZObject_OUT, so the object list never holds it.
    delete pcl;
    // This overload receives no token, so none is passed; the overload below passes its own.
    __EnAttente(nullptr);
    return nullptr;
  }
  ZObject_OUT(pcl);
  return pcl;
}

// Describes a column computed from an expression. The name and position are set only after the
// item check, so a refused column costs nothing more than its deletion.
CColonneDesc* CParserSql::GetColumnDesc(const wchar_t* pszNom, const CInfoToken* pclToken, COpExpression* pclExpression,
                                        int bPersistee, const CInfoTokenTexteTmp& clTexte) {
  // Only the expression's text is kept.
  if (pclExpression != nullptr) OpExpression_IN(pclExpression);
  // The local copy holds the text while the string given to the constructor is made from it.
  const CInfoTokenTexte clCopie(clTexte);
  auto* pcl = new CColonneDesc(CXYString<wchar_t>(clCopie.pszGetTexte()), bUnicodeLitteraux() ? 1 : 0,
                               bPersistee != 0 ? 1 : 0);
  if (pcl->piGetItem() == nullptr) {
    delete pcl;
    __EnAttente(pclToken);
    return nullptr;
  }
  pcl->SetName(pszNom);
  // The token may be null here, and the column then keeps the position it was built with.
  if (pclToken != nullptr) pcl->clGetPosition().CopieSimple(*pclToken);
  ZObject_OUT(pcl);
  return pcl;
}

// The span is a reference, so unlike in GetColumnDesc the position is written whenever there is a
// column.
CColonneDesc* CParserSql::SetColName(CColonneDesc* pcl, const wchar_t* pszNom, const CInfoToken& clSpan) {
  if (pcl == nullptr) return nullptr;
  pcl->SetName(pszNom);
  pcl->clGetPosition().CopieSimple(clSpan);
  return pcl;
}

// Only the column is tested for null; the literal is passed on as received, and is not touched
// when there is no column.
CColonneDesc* CParserSql::SetDefault(CColonneDesc* pcl, CLitteral* pclLitteral) {
  if (pcl != nullptr) pcl->SetDefault(pclLitteral);
  return pcl;
}

// Takes the default as raw text instead of a literal, with the parser's Unicode setting passed
// beside it as 1 or 0.
CColonneDesc* CParserSql::SetDefault(CColonneDesc* pcl, const CInfoTokenTexteTmp& clTexte) {
  if (pcl == nullptr) return nullptr;
  const CInfoTokenTexte clCopie(clTexte);
  pcl->SetDefault(CXYString<wchar_t>(clCopie.pszGetTexte()), bUnicodeLitteraux() ? 1 : 0);
  return pcl;
}

CColonneDesc* CParserSql::SetDefaultNull(CColonneDesc* pcl) {
  if (pcl != nullptr) pcl->SetDefaultNull();
  return pcl;
}

// Like the other setters here, returns the pointer it received, so that the grammar can chain one
// column option after another.
CColonneDesc* CParserSql::SetUnique(CColonneDesc* pcl) {
  if (pcl != nullptr) pcl->SetUnique();
  return pcl;
}

CColonneDesc* CParserSql::SetPrimary(CColonneDesc* pcl) {
  if (pcl != nullptr) pcl->SetPrimary();
  return pcl;
}

CColonneDesc* CParserSql::SetKey(CColonneDesc* pcl) {
  if (pcl != nullptr) pcl->SetKey();
  return pcl;
}

CColonneDesc* CParserSql::SetIdAuto(CColonneDesc* pcl) {
  if (pcl != nullptr) pcl->SetIdAuto();
  return pcl;
}

CColonneDesc* CParserSql::SetLibel(CColonneDesc* pcl, CLitteral* pclLitteral) {
  if (pcl != nullptr) pcl->SetLibel(pclLitteral);
  return pcl;
}

CColonneDesc* CParserSql::SetCollation(CColonneDesc* pcl, CLitteral* pclLitteral) {
  if (pcl != nullptr) pcl->SetCollation(pclLitteral);
  return pcl;
}

CColonneDesc* CParserSql::SetNotNull(CColonneDesc* pcl) {
  if (pcl != nullptr) pcl->SetNotNull();
  return pcl;
}

// The cast is unchecked: eType must already be a value of CIndexDesc::eTypeIndex.
CIndexDesc* CParserSql::CreateIndexDesc(const wchar_t* pszNom, int eType) {
  auto* pcl = new CIndexDesc(pszNom);
  pcl->SetTypeIndex(static_cast<CIndexDesc::eTypeIndex>(eType));
  ZObject_OUT(pcl);
  return pcl;
}

CIndexDesc* CParserSql::AddComposante(CIndexDesc* pcl, const wchar_t* pszColonne, int nOptions) {
  if (pcl != nullptr) pcl->AddComposante(pszColonne, nOptions);
  return pcl;
}

// Calls the same setter as CreateIndexDesc, with kCLE_UNIQUE in place of the type given there.
CIndexDesc* CParserSql::SetIndexUnique(CIndexDesc* pcl) {
  if (pcl != nullptr) pcl->SetTypeIndex(CIndexDesc::kCLE_UNIQUE);
  return pcl;
}

// The constructor receives the pointer itself, yet the type is freed just after: the description
// must not keep that pointer.
CAlterTypeDesc* CParserSql::GetAlterTypeDesc(CSQLType* pclType) {
  if (pclType == nullptr) return nullptr;
  auto* pcl = new CAlterTypeDesc(pclType);
  delete pclType;
  ZObject_OUT(pcl);
  return pcl;
}

CAlterTypeDesc* CParserSql::SetIdAuto(CAlterTypeDesc* pcl) {
  if (pcl != nullptr) pcl->SetIdAuto();
  return pcl;
}

CAlterTypeDesc* CParserSql::SetCollation(CAlterTypeDesc* pcl, CLitteral* pclLitteral) {
  if (pcl != nullptr) pcl->SetCollation(pclLitteral);
  return pcl;
}

}  // namespace vj
