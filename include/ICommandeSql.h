// ICommandeSql: a statement parsed by the SQL library, as the engine reads
// it to run it: its kind, its assignments or value lists, its columns, its
// conditions, the members of a union, the tables it opens and the source of
// an insertion. The statement counts its references: dwExternalRelease
// gives one back.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

struct tagRECT;
class CTStringArray;
class IDataAccess;
class IEnumInfoRubrique;
class IExpOpExpression;
class IInsert;
class IUpdate;

class ICommandeSql {
 public:
  // Kinds of statement (eGetType).
  static constexpr int kSELECT = 1;
  static constexpr int kUNION = 2;
  static constexpr int kUPDATE = 3;
  static constexpr int kINSERT = 4;
  static constexpr int kDELETE = 5;
  static constexpr int kCREATE_TABLE = 6;
  static constexpr int kDROP = 7;
  static constexpr int kEXPLAIN = 8;
  static constexpr int kALTER_TABLE = 9;
  static constexpr int kGRANT = 10;
  static constexpr int kCREATE_VIEW = 11;
  static constexpr int kTRANSACTION = 12;

  virtual int eGetType() = 0;                                // 0
  virtual IUpdate* piGetUpdate() = 0;                        // 1
  virtual IInsert* piGetInsert() = 0;                        // 2
  virtual IEnumInfoRubrique* piGetEnumInfoRubrique() = 0;    // 3
  virtual IExpOpExpression* piGetTreeWhere() = 0;            // 4
  virtual int nGetNbReqUnion() = 0;                          // 5
  virtual ICommandeSql* piGetReqUnion(int nIndice) = 0;      // 6
  virtual IDataAccess* piGetDataAccess() = 0;                // 7
  virtual IExpOpExpression* piGetTreeHaving() = 0;           // 8
  // The names of the tables the statement opens.
  virtual const CTStringArray& clGetTabFichierRequete() = 0;  // 9
  virtual u32 dwExternalRelease() = 0;                       // 10
  virtual bool bUnionImplicite() = 0;                        // 11
  // The source of an INSERT ... SELECT (null for value lists).
  virtual IDataAccess* piGetInsertSource() = 0;              // 12
  virtual bool vbGetSQL(CXYString<wchar_t>* psTexte, signed char bComplet) const = 0;  // 13
  virtual ICommandeSql* vpiGetReqSource() = 0;               // 14
  virtual const wchar_t* vpszGetCreateAlterTableName(tagRECT& stPosition) = 0;         // 15
  virtual const wchar_t* vpszGetDropObjectName(tagRECT& stPosition, int nIndice) = 0;  // 16
  virtual ICommandeSql* piGetExplainSource() = 0;            // 17
  virtual bool vbIsUnionAll() = 0;                           // 18
  virtual const wchar_t* vpszGetGrantTableOrViewName(tagRECT& stPosition, int nIndice) = 0;  // 19
  virtual int veGetDropType() = 0;                           // 20

 protected:
  ~ICommandeSql() = default;
};

}  // namespace vj
