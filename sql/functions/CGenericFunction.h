// The functions a statement calls that the SQL engine does not know by
// itself:
// - CGenericFunction: the common base of a named function over an argument
//   list (CParameterList): typing, the evaluation frame (every Evalue calls
//   the function again), the argument texts;
// - CKLFunction (kind 73, written " KL.name (args )"): a procedure of the
//   language, described by the language's dynamic compiler at the check
//   and run by the machine of the statement's thread at each evaluation:
//   a column argument is pushed as the item of its record, any other by
//   value; a procedure that calls back into the node while it runs fails
//   with 28000011 instead of recursing;
// - CStoredFunction (kind 74): a stored procedure of the database, accepted
//   only in statements that the database server or an external database
//   runs (error 34 otherwise);
// - CConstanteKL (kind 171, written " KL.name"): a constant of the
//   language, whose value the dynamic compiler gives at the check.
//
// A language procedure takes at most 11 arguments (the room of the
// description record); more are refused at the check with error 33.
//
// Threads: the busy mark and the kept value belong to the tree's engine
// context; one node is evaluated by one thread at a time.
#pragma once

#include <string>
#include <vector>

#include "sql/expressions/COpExpression.h"
#include "sql/module/CXErrorModule28.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

class CParameterList;
class ICompilateur;
class IVM;
class IVMRef;

class CGenericFunction : public COpExpression {
 public:
  // Takes ownership of the list (which may be null).
  CGenericFunction(eOPEXPRESSION eOp, const wchar_t* pszNom, CParameterList* pclListe, ICommandeForOp* piCommande);
  CGenericFunction() = default;
  ~CGenericFunction() override;

  CAny* pclGetValeur() override;
  const COpExpression* vpclGetOperande(unsigned int& n) const override;
  COpExpression** vppclGetOperande(unsigned int& n) override;
  long nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char) const override {
    return m_nTaille;
  }
  bool operator==(const COpExpression& other) const override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  void Evalue(CAny* pclResultat) override;
  using COpExpression::eGetTypeQB;
  u32 eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) override { return m_eTypeQB; }
  bool bEvalue() override;
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bFlag) override;
  virtual void vxCopyContext(CContext* pclContexte, CGenericFunction* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  using COpExpression::vxCopyContext;

  const std::wstring& sGetNom() const { return m_sNom; }
  CParameterList* pclGetListe() const { return m_pclListe; }
  int nGetNbArguments() const;
  u16 wGetTypeValeur() const { return m_wTypeValeur; }

 protected:
  // The family's evaluation into the value.
  virtual void _xEvalue(CAny* pclResultat) = 0;
  // " (", the arguments' texts separated by ",", " )"; false as soon as an
  // argument's text fails.
  bool _bGetSQLParameter(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces);
  // Types the result from a value type of the language (0, 31 and 50 leave
  // type and size as they are).
  void _CalculeType(u16 wTypeValeur);
  // Size, value type, the machine reference, then the base's duplication.
  void _xCopy(const CGenericFunction* pclSource, CGenericFunction* pclCible) const;
  // Marks the node busy for one evaluation; throws 28000011 (reference
  // nFamille.nNumero) when it is already.
  class CMarqueOccupe {
   public:
    CMarqueOccupe(CGenericFunction* pcl, unsigned nFamille, unsigned nNumero);
    ~CMarqueOccupe() { m_pcl->m_bOccupe = 0; }
    CMarqueOccupe(const CMarqueOccupe&) = delete;
    CMarqueOccupe& operator=(const CMarqueOccupe&) = delete;

   private:
    CGenericFunction* m_pcl;
  };

  _CXErrorModule28 m_clErreur;
  CCompatAnsiUnicode m_clCompat;
  CParameterList* m_pclListe = nullptr;
  std::wstring m_sNom;
  int m_nTaille = 8;
  u16 m_wTypeValeur = 19;
  u8 m_bOccupe = 0;
  // The machine the language's and stored procedures run on: one reference.
  IVMRef* m_piVMRef = nullptr;
};

class CKLFunction : public CGenericFunction {
 public:
  static constexpr int kNB_ARGUMENTS_MAX = 11;

  CKLFunction(const wchar_t* pszNom, CParameterList* pclListe, ICommandeForOp* piCommande);
  CKLFunction() = default;
  ~CKLFunction() override;

  u16 vwGetKLType(CCorrecteurSql*) override { return m_wTypeResultat; }
  bool vbTypeDynamique() const override { return m_wTypeResultat == 50 || m_wTypeResultat == 31; }
  bool vbOpDeterministic() const override { return (m_nFlags & 1) != 0; }
  u16 wGetTypeCle() const override { return 0; }
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, CGenericFunction* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  using COpExpression::vxCopyContext;

  const int* pnGetIdentifiant() const { return m_anMots; }
  u32 nGetFlags() const { return m_nFlags; }
  IVMRef* piGetVMRef() const { return m_piVMRef; }

 protected:
  void _xEvalue(CAny* pclResultat) override;

 private:
  void __CheckWarning(CGestionErreur* pclErreur);

  u16 m_wTypeResultat = 0;
  int m_anMots[3] = {-1, -1, -1};
  u32 m_nFlags = 0;
};

// The stored-procedure runner and its description, of a design this
// library leaves to whoever serves stored procedures locally (nothing in
// this system does: a statement holding one runs on the server or on an
// external database). Counted.
class IDescriptionProcedureStockee {
 public:
  virtual void vRelease() = 0;
  virtual void vAddRef() = 0;
  virtual u16 vwGetTypeResultat() = 0;

 protected:
  ~IDescriptionProcedureStockee() = default;
};
class IProcedureStockee {
 public:
  // One argument: a column's item data (bColonne) or a value.
  struct stArgument {
    u8 bColonne;
    void* p;
  };
  virtual void vRelease() = 0;
  virtual void vAddRef() = 0;
  // Runs the procedure into the result; its status.
  virtual int vnExecute(IVM* piVM, IDescriptionProcedureStockee* piDescription, int nIndice, int nArguments,
                        stArgument* ptabArguments, CAny* pclResultat) = 0;

 protected:
  ~IProcedureStockee() = default;
};

class CStoredFunction : public CGenericFunction {
 public:
  CStoredFunction(const wchar_t* pszQualifiant1, const wchar_t* pszQualifiant2, const wchar_t* pszNom,
                  CParameterList* pclListe, ICommandeForOp* piCommande);
  CStoredFunction() = default;
  ~CStoredFunction() override;

  u16 vwGetKLType(CCorrecteurSql*) override;
  bool vbTypeDynamique() const override;
  bool vbOpDeterministic() const override { return false; }
  u16 wGetTypeCle() const override { return 0; }
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, CGenericFunction* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  using COpExpression::vxCopyContext;

  // The runner and its description (one reference each taken).
  void SetProcedure(IProcedureStockee* piProcedure, IDescriptionProcedureStockee* piDescription, int nIndice);

 protected:
  void _xEvalue(CAny* pclResultat) override;

 private:
  std::wstring m_sQualifiant1;
  std::wstring m_sQualifiant2;
  IProcedureStockee* m_piProcedure = nullptr;
  IDescriptionProcedureStockee* m_piDescription = nullptr;
  int m_nIndice = -1;
  std::vector<IProcedureStockee::stArgument> m_tabArguments;
};

class CConstanteKL : public COpExpression {
 public:
  CConstanteKL(const wchar_t* pszNom, ICommandeForOp* piCommande);
  CConstanteKL() = default;

  u16 vwGetKLType(CCorrecteurSql*) override { return m_clValeur1.nGetTypeCode(); }
  CAny* pclGetValeur() override { return &m_clValeur1; }
  bool bHasValeur() const override { return true; }
  bool vbConstant(signed char) const override { return true; }
  bool vbOpDeterministic() const override { return true; }
  bool vbTypeDynamique() const override { return false; }
  void Evalue(CAny* pclResultat) override;
  bool bEvalue() override { return true; }
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  void vxCopyContext(CContext* pclContexte, COpExpression* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;

  const std::wstring& sGetNom() const { return m_sNom; }

 private:
  std::wstring m_sNom;
};

// The dynamic compiler the engine's utility object gives; null with the
// error filled.
ICompilateur* pclGetCompilateurDynamique(CXError* pclErreur);

}  // namespace vj
