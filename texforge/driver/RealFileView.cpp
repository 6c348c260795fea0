#include "driver/FileView.h"

#include "driver/MemoryBudget.h"
#include "base/Failure.h"

namespace {

class RealFolderView final : public FolderView {
public:
    RealFolderView(const std::string& pattern, const RealFolderView* parent, const std::string& nameInParent)
    {
        const FailureCapture start;
        listed = search.Start(pattern, parent ? &parent->search : nullptr, nameInParent);
        failure = start.Result();
    }
    bool Listed() const override { return listed; }
    const Failure& ListingFailure() const override { return failure; }
    bool Missing() const override { return search.Missing(); }
    bool Identity(FileIdentity& identity) const override { return search.Identity(identity); }
    bool Next(FolderEntry& entry) override
    {
        // A folder that cannot be read to its end has the entries read so
        // far; why it ended there is kept with the listing.
        const FailureCapture next;
        const bool found = search.Next(entry);
        failure.Record(next.Reason(), next.Result().SystemError());
        return found;
    }

private:
    FolderSearch search;
    bool listed = false;
    Failure failure;
};

} // namespace

PathInfo RealFileView::Query(const std::string& path) const
{
    return QueryPath(path);
}

std::unique_ptr<FolderView> RealFileView::List(const std::string& pattern, const FolderView* parent,
                                               const std::string& nameInParent) const
{
    // Only real listings are parents of real listings.
    return std::make_unique<RealFolderView>(pattern, static_cast<const RealFolderView*>(parent), nameInParent);
}

uint64_t RealFileView::ConversionMemory(const std::string& source) const
{
    // Reading the header may record a reason: it is the estimate's alone, and
    // a header that does not tell is no failure of the plan.
    const FailureCapture estimate;
    return EstimateConversionMemory(source);
}
