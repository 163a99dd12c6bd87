// The named readers of template records, apart from model_readers.cpp: only
// these need the template codecs.
#include "lumivale/core/model/json/model_readers.hpp"

#include "lumivale/core/model/json/template_json.hpp"
#include "model_read.hpp"

namespace lumivale::core {

using model_read::read;
using model_read::read_in_form;

json::Result<TemplateItem> value_read_template_item_core(const json::Value& value) {
  return read_in_form<TemplateItem>(value, json::Value::Kind::Object, "struct TemplateItem");
}

json::Result<TemplateItem> value_read_template_item_seq_core(const json::Value& value) {
  return read_in_form<TemplateItem>(value, json::Value::Kind::Array, "struct TemplateItem");
}

json::Result<RepeatZone> value_read_repeat_zone_core(const json::Value& value) {
  return read_in_form<RepeatZone>(value, json::Value::Kind::Object, "struct RepeatZone");
}

json::Result<RepeatZone> value_read_repeat_zone_seq_core(const json::Value& value) {
  return read_in_form<RepeatZone>(value, json::Value::Kind::Array, "struct RepeatZone");
}

}  // namespace lumivale::core
