// The compiled part of Asio, built once here rather than in every file that
// includes it (BOOST_ASIO_SEPARATE_COMPILATION).
#include <boost/asio/impl/src.hpp>
