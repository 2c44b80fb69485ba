// Stand-ins of the schema requests and cache paths that the publishing and editing work
// builds: until they land the publishing and edit schemas cannot be fetched and no schema
// is given a cache file (each is fetched when asked for).
#include "service/TBService.h"

#include "transport/TopResponse.h"

int CTBService::FetchPublishSchema(const std::string&, const std::string&, const std::string&, int,
                                   const std::string&, CNotifyContext*) {
  return int(TOP_E_FAILED);
}

int CTBService::FetchEditSchema(const std::string&, int) { return int(TOP_E_FAILED); }

std::string CTBService::PublishSchemaCachePath(const std::string&, const std::string&) {
  return std::string();
}

std::string CTBService::ProductMatchSchemaCachePath(const std::string&) { return std::string(); }

std::string CTBService::ProductAddSchemaCachePath(const std::string&, const std::string&) {
  return std::string();
}
