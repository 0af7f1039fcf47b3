// ICommandeForOp: a statement as its expression nodes see it. A node keeps
// its owner statement without a reference (the statement outlives its
// trees). The statements implement it; the operations listed here are the
// ones the nodes call.
#pragma once

namespace vj {

class CAny;
class COpExpression;
class ILocale;
template <typename T>
class CXYString;

class ICommandeForOp {
 public:
  // Being prepared for execution (rewritings of comparisons happen only
  // then), rather than only checked.
  virtual bool vbModeExecution() const = 0;
  // The statement runs on the database server, which checks it itself.
  virtual bool vbExecuteOnQuillbaseServer() const = 0;
  // The statement runs on an external database.
  virtual bool vbExecuteExternal() const = 0;
  virtual int vnGetNbTable() const = 0;
  virtual int vnGetNbColonne() const = 0;
  // The number of the select-list entry that equals the node; -1 when none.
  virtual int vnGetNumColonneSELECT(const COpExpression* pclExpression) const = 0;
  // The statement's collator, kept once made; null when there is none. The
  // statement keeps its reference.
  virtual ILocale* piGetGlobalCollator() = 0;
  // The name of the connection's user; empty without a connection.
  virtual void vGetNomUtilisateurConnexion(CXYString<wchar_t>& sNom) const = 0;

 protected:
  ~ICommandeForOp() = default;
};

// The name of the statement's connection user as a Unicode string (16);
// without a statement or with an empty name, the operating system's name of
// the process's user; empty when there is none.
void GetUserName(const ICommandeForOp* piCommande, CAny* pclValeur);

}  // namespace vj
