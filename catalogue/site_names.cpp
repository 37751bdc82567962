#include "catalogue/site_names.h"

#include "net/encoding.h"

namespace vazoz {

const Text& SiteAName() {
    return Gbk("笔趣阁");
}

const Text& SiteBName() {
    return Gbk("乐文");
}

}  // namespace vazoz
