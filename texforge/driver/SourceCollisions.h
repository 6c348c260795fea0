#pragma once

#include <string>
#include <vector>

// Two pictures of one folder can name the same destination: grass.tga and
// grass.png both give grass.paa, rock.gif and rock.jpg both give rock.pac.
// Only one of them converts: the first in the order TGA, GIF, PNG, JPEG (and
// of two of one kind, the first listed, and a PAC last). A PAC that is its
// own destination never takes part. A TGA or GIF is never passed over, so
// folders without PNG and JPEG files convert as they always did. The
// destinations are named in format (see DestinationName).
class SourceCollisions {
public:
    explicit SourceCollisions(const std::string& format) : format(format) {}

    // Notes the path of a picture a folder scan found, in the order listed.
    void Add(const std::string& path);

    // The picture that converts to path's destination in place of path; empty
    // when path converts itself.
    std::string ConvertedInstead(const std::string& path) const;

private:
    struct Source {
        std::string path;
        std::string destination;
        int rank;
    };
    std::string format;
    std::vector<Source> sources;
};
