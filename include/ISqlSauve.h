// ISqlSauve: object 6 "SqlSauve" of the SQL library (component 28), the
// saved form of a query: its SQL text, its named parameters and options,
// read from or written to a compiled buffer. Released by its first
// operation. The boolean operations clear the object's error first and
// answer false with it filled.
#pragma once

namespace vj {

class CAny;
class CSimpleBuffer;
class CXError;
class IGlobalAnalyse;
class ITableManager;

class ISqlSauve {
 public:
  static constexpr int kOBJET = 6;

  virtual void Release() = 0;                                   // 0
  virtual void Reset() = 0;                                     // 1
  virtual CXError* pclGetXError() = 0;                          // 2
  virtual bool bFillSvgBuffer(CSimpleBuffer* pclSortie) = 0;    // 3
  virtual bool bRemplaceValParam(ITableManager* piTables, unsigned int nNbValeur, CAny* pclValeurs) = 0;  // 4
  virtual bool bRemplaceValParamEx(IGlobalAnalyse* piAnalyse, unsigned int nNbValeur, CAny* pclValeurs) = 0;  // 5
  virtual const wchar_t* pszGetRequeteSQL() = 0;                // 6
  // Reads a compiled buffer under a query name; raises the library's error
  // when the buffer is not one.
  virtual void xDeserialiseBuffer(const wchar_t* pszNom, CSimpleBuffer* pclEntree) = 0;  // 7
  virtual int nGetNbParam() = 0;                                // 8
  virtual bool bAddSQLString(const wchar_t* pszTexte) = 0;      // 9
  virtual bool bAddParameter(const wchar_t* pszNom, unsigned int nValeur) = 0;  // 10
  virtual void AddParcoursDynamique(bool b) = 0;                // 11
  // The name of parameter nIndice (from 0), an empty text when it has none.
  virtual const wchar_t* pszGetParamName(int nIndice) = 0;      // 12
  virtual void AddHSansCorrectionQB(bool b) = 0;                // 13
  virtual void AddUnicodeLiteral(bool b) = 0;                   // 14
  virtual bool vbIsUnicodeLiteral() = 0;                        // 15

 protected:
  ~ISqlSauve() = default;
};

}  // namespace vj
