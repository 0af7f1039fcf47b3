// INAQueryParametersValue: the named parameter values of one query as a
// native driver sees them (the engine's CQueryParametersValue). A driver
// holds it through the external count during the call that hands it over.
// Parameter types: bits 0 to 27 of a parameter's flag word; 1 and 3 are the
// input parameters.
#pragma once

namespace vj {

class CAny;

class INAQueryParametersValue {
 public:
  virtual int nGetVersion() = 0;                 // 0: 1
  virtual int nGetCompatSince() = 0;             // 1: 1
  virtual int nGetNAVersion() { return -1; }     // 2
  virtual int nGetNACompatSince() { return -1; } // 3
  virtual void NAVersion_EmptySlot_3() {}        // 4
  virtual void ExternalAddRef() = 0;             // 5
  virtual int nExternalRelease() = 0;            // 6
  virtual const wchar_t* pszGetQueryName() const = 0;  // 7
  virtual bool bQueryPrepared() const = 0;       // 8
  virtual bool bQueryExecuted() const = 0;       // 9
  virtual unsigned int dwGetNbParameter() const = 0;   // 10
  virtual bool bParameterExist(const wchar_t* pszNom) const = 0;  // 11
  // The name of the next parameter of a walk (cursor from 0); null at the end.
  virtual const wchar_t* pszGetParameterName(unsigned int* pnCurseur) const = 0;  // 12
  virtual void xSetParameterValue(const wchar_t* pszNom, const CAny* pclValeur) = 0;  // 13
  virtual CAny* xpclGetParameterValue(const wchar_t* pszNom, bool bCreation) = 0;  // 14
  // Type 0 asks; another sets it (bCreation: the parameter made when missing).
  virtual unsigned int xeParameterType(const wchar_t* pszNom, bool bCreation, unsigned int eType) = 0;  // 15
  virtual CAny* vpclGetParameterValueAndSetKnown(const wchar_t* pszNom) = 0;  // 16
  virtual void EmptySlot84() {}  // 17
  virtual void EmptySlot85() {}  // 18
  virtual void EmptySlot86() {}  // 19
  virtual void EmptySlot87() {}  // 20
  virtual void EmptySlot88() {}  // 21

 protected:
  ~INAQueryParametersValue() = default;
};

}  // namespace vj
