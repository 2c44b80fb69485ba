/*
 * Collects the parameters of one marketplace request in m_params and turns them into its body. The
 * constructor sets method and session first, the adders return the object itself so that calls
 * chain, and Build comes last.
 */
#include "service/TopQuery.h"

#include "service/RequestRecords.h"

CTopQuery::CTopQuery(const char* method, int withSession) {
  m_params.InitRequest(method, withSession);
}

// Null and empty values are passed on unfiltered; leaving them out is up to AddParam.
CTopQuery& CTopQuery::Text(const char* key, const char* value) {
  m_params.AddParam(key, value);
  return *this;
}

CTopQuery& CTopQuery::Int(const char* key, int32_t value) {
  m_params.AddIntParam(key, value);
  return *this;
}

CTopQuery& CTopQuery::Positive(const char* key, int32_t value) {
  if (value > 0) m_params.AddIntParam(key, value);
  return *this;
}

CTopQuery& CTopQuery::NonNegative(const char* key, int32_t value) {
  // Differs from Positive at 0 alone, where this one sends the key.
  if (value >= 0) m_params.AddIntParam(key, value);
  return *this;
}

CTopQuery& CTopQuery::Bool(const char* key, int value) {
  m_params.AddParam(key, value ? "true" : "false");
  return *this;
}

CTopQuery& CTopQuery::TriState(const char* key, int value) {
  if (value != 0) m_params.AddParam(key, value == 1 ? "true" : "false");
  return *this;
}

CTopQuery& CTopQuery::Number(const char* key, const CGoodsNumIID& value) {
  m_params.AddParam(key, value.ToString());
  return *this;
}

// Takes a reference, so builders that hold a pointer must test it for null first.
CTopQuery& CTopQuery::Paged(const CPagedQuery& query) {
  return Text("fields", query.fields).Positive("page_size", query.page_size).Positive("page_no", query.page_no);
}

CString CTopQuery::Build() { return m_params.BuildQuery(); }
